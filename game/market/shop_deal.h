#pragma once
// ShopDeal: one deal card on the laptop's shop screen: its contents as a material bar with
// percentages, the estimated weight, the price, buying through the bargain panel, and the
// cool-down lock after a trip (skippable for energy).
//
// A card goes offered -> bought (accepted marker, buy button off) -> after the trip a
// cool-down under the lock panel -> offered again with the same contents once the lock
// ends (by time or for energy). The countdown only runs while the shop screen shows the
// card; time spent hidden is taken off when it is shown again (LoadTimer).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/items/inventory_item.h"
#include "game/market/deal.h"

namespace Quillmoor {

class ShopDeal : public engine::Behaviour {
 public:
  static constexpr const char* kRemainingTimeSuffix = "_RemainingTime";

  std::string dealName;  // unique per card; prefix of its saved key
  engine::Ref<engine::Image> paperFillImage, plasticFillImage, metalFillImage, woodFillImage;
  engine::Ref<engine::Text> paperPercentageText, plasticPercentageText, metalPercentageText,
      woodPercentageText;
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

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationQuit() override;

  // The card's fields of one raw material; a pressed type reads as its raw form.
  engine::Ref<engine::Image>& FillImage(InventoryItemType type);
  engine::Ref<engine::Text>& PercentageText(InventoryItemType type);
  const InventoryItem*& MaterialItem(InventoryItemType type);

  void GenerateDeal(float totalWeight, ItemName itemName);
  void SetDealWeight(float totalWeight);
  void SetPercentages();
  void SetPrice();
  void RefreshUI();
  // The buy button: opens the bargain panel at the card's price.
  void StartBargain();
  // Run by the bargain panel on confirmation: buys at the chosen price if the cash allows.
  void BuyDeal();
  void SetDealAvailable(bool value);
  void DealLock(bool value);
  // The lock panel's button: ends the cool-down for timerPrice energy.
  void UnlockTimer();
  void LoadTimer();
  void SaveTimer();
  void SetDealTimer(int seconds);
  // "HH:MM:SS", the hours unbounded (100 h -> "100:00:00"); a negative time shows as 0.
  static std::string FormatTime(int64_t totalSeconds);
  // The countdown shown on the lock panel, one step per second.
  engine::Sequence DealTimer();

  // True from a purchase until the cool-down after its trip ends.
  bool IsBought() const { return bought_; }
  std::string SaveKey() const { return dealName + kRemainingTimeSuffix; }

  void Start() override;
  const char* TypeName() const override { return "ShopDeal"; }

 private:
  // The remaining time of the last run, less the time away; once per scene load.
  void LoadInitialTime();
  bool bought_ = false;
  bool coolingDown_ = false;  // the bought card's cool-down after its trip has begun
};

}  // namespace Quillmoor
