#pragma once
// ShopBuyItem: one machine row of the laptop's Machines page. Bought once, for cash; the
// purchase is remembered as `itemName` + "Buyable" = 1, after which the buy button is gone
// and the purchased marker shows, also after a restart.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Quillmoor {

class BuyableItem;

class ShopBuyItem : public engine::Behaviour {
 public:
  static constexpr const char* kBuyableSuffix = "Buyable";

  std::string itemName;
  float price = 0.f;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::SceneObject> purchasedText;
  engine::Event<> OnBuy;
  bool isUnlocked = false;
  // The machine in the hall that this row sells; it registers itself here.
  engine::Ref<BuyableItem> machine;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void BuyItem();
  void CheckUnlocked();
  std::string SavedKey() const { return itemName + kBuyableSuffix; }
  // The saved purchase flag of the row named `itemName`.
  static bool IsBought(const std::string& itemName);

  const char* TypeName() const override { return "ShopBuyItem"; }
};

}  // namespace Quillmoor
