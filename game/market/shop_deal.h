#pragma once
// ShopDeal: one deal card on the laptop's shop screen: its contents as a material bar with
// percentages, the estimated weight, the price, buying through the bargain panel, and the
// cool-down lock after a trip (skippable for energy).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/items/inventory_item.h"
#include "game/market/deal.h"

namespace Quillmoor {

class ShopDeal : public engine::Behaviour {
 public:
  std::string dealName;  // unique per card; prefix of its saved key
  engine::Ref<engine::Image> paperFillImage, plasticFillImage, metalFillImage, woodFillImage;
  engine::Ref<engine::Text> paperPercentageText, plasticPercentageText, metalPercentageText, woodPercentageText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> weightText;
  engine::Ref<engine::SceneObject> acceptedText;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<engine::Image> notAvailableImage;
  const InventoryItem* paperInventoryItem = nullptr;
  const InventoryItem* plasticInventoryItem = nullptr;
  const InventoryItem* metalInventoryItem = nullptr;
  const InventoryItem* woodInventoryItem = nullptr;
  engine::Ref<engine::SceneObject> timerLockPanel;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Button> dealTimerUnlockButton;
  engine::Ref<engine::Text> timerPriceText;
  float timerPrice = 0.f;
  Deal deal;
  bool isDealEnable = true;
  float price = 0.f;
  bool isTimerRunning = false;
  engine::Event<ShopDeal*> onDealBuy;
  int64_t remainingUnlockTime = 0;
  bool initialTimerLoaded = false;
  float disableTime = 0.f;

  void GenerateDeal(float totalWeight, ItemName itemName);
  void SetDealWeight(float totalWeight);
  void SetPercentages();
  void SetPrice();
  void RefreshUI();
  void StartBargain();
  void BuyDeal();
  void SetDealAvailable(bool value);
  void DealLock(bool value);
  void UnlockTimer();
  void LoadTimer();
  void SaveTimer();
  void SetDealTimer(int seconds);
  static std::string FormatTime(int64_t totalSeconds);

  const char* TypeName() const override { return "ShopDeal"; }
};

}  // namespace Quillmoor
