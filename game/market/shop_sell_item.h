#pragma once
// ShopSellItem: one sell row of the laptop's Market page, for one kind of material. It shows
// how many units of its kind stand in the storage area and what they are worth; its button
// opens the bargain panel in selling mode, and the confirmed bargain pays for the stock and
// takes it away. Rows with stock move to the front of their list.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/items/inventory.h"

namespace Quillmoor {

class ShopSellItem : public engine::Behaviour {
 public:
  const InventoryItem* inventoryItem = nullptr;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::Button> sellButton;
  std::optional<std::vector<engine::Ref<Inventory>>> inventories;
  float totalPrice = 0.f;
  engine::Event<> onSold;  // after a sale that paid for stock

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetInventories(const std::optional<std::vector<Inventory*>>& found);
  void SetCount(int value);
  // The sell button: the bargain panel in selling mode, from the row's worth.
  void BargainSellingPrice();
  // Run by the bargain panel on confirmation.
  void SellItem();

  InventoryItemType Type() const;
  // Units of the row's kind in `found`.
  int CountIn(const std::vector<Inventory*>& found) const;

  const char* TypeName() const override { return "ShopSellItem"; }

 private:
  float bargainedWorth_ = 0.f;  // the worth the open bargain started from
};

}  // namespace Quillmoor
