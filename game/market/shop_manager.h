#pragma once
// ShopManager: the laptop shop. Generates the deal cards once per scene load, keeps one deal
// bought at a time, releases the cards when the player comes back, and counts and removes the
// finished stock lying in the warehouse storage area.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/flow/area_detector.h"
#include "game/items/inventory_item.h"
#include "game/market/shop_deal.h"

class Laptop;

namespace Quillmoor {

class Inventory;
class ShopSellItem;

class ShopManager : public engine::Behaviour {
 public:
  static engine::Ref<ShopManager> instance;

  engine::Ref<::Laptop> laptop;
  int coolDownSeconds = 1800;  // a bought card's rest after its trip (designer value)
  int minDealWeight = 40;
  int maxDealWeight = 60;
  engine::Ref<AreaDetector> areaDetector;  // the storage area
  engine::Ref<engine::SceneObject> shopPanel;
  std::vector<engine::Ref<ShopSellItem>> sellableItems;  // the Market page's rows
  std::vector<engine::Ref<ShopDeal>> shopDeals;

  void Awake() override;
  void Start() override;
  // The cards hidden at quit get no quit call of their own; their cool-downs are saved here.
  void OnApplicationQuit() override;

  void OnDealBuy(ShopDeal* shopDeal);
  void SetDealActives(ShopDeal* deal);
  void OnReturnFromCleaning();
  int GetStorageItemValue(InventoryItemType type);
  // The storage area's inventories that have an entry of `type`, as they stand now.
  std::optional<std::vector<Inventory*>> StorageInventoriesHaving(InventoryItemType type) const;
  // Takes `quantity` units of `type` out of the storage area: a stock object whose units
  // are all taken (and that holds nothing else) is destroyed, otherwise units are removed
  // from its inventory. The caller checks first that there is enough.
  void SubtractItemsFromStorage(InventoryItemType type, int quantity);
  void UpdateSellableUI();
  void OpenShop();
  void CloseShop();

  const char* TypeName() const override { return "ShopManager"; }
};

}  // namespace Quillmoor
