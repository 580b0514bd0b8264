#pragma once
// BuyableItem: on a machine in the hall that is sold on the laptop. Unbought, the machine is
// hidden; bought, it arrives after a delivery countdown on the shared delivery panel (15 s for
// the tutorial's machine, 120 s otherwise), or at once when the player skips the wait by a
// rewarded advertisement or for energy. The countdown is saved as it runs
// (`itemName` + "DeliveryTime", whole seconds left), so a restart carries on from where it was.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/function_timer.h"

class Delivery;

namespace Quillmoor {

class ShopBuyItem;

class BuyableItem : public engine::Behaviour {
 public:
  static constexpr const char* kDeliveryTimeSuffix = "DeliveryTime";
  using RewardedAd = std::function<void(std::function<void()> onReward, const std::string& placement)>;

  engine::Ref<ShopBuyItem> shopItem;
  bool isTutorialMachine = false;
  engine::Ref<::Delivery> delivery;
  float tutorialDeliverySeconds = 15.f;
  float deliverySeconds = 120.f;
  float skipEnergy = 6.f;
  // How a rewarded advertisement is asked for; empty: the game manager's.
  RewardedAd rewardedAd;

  void Start() override;

  void SetUnlockStatus();
  void GiveDelivery();
  void ShowReward();
  void DetectEnergy();

  bool IsDelivering() const { return timer_ && !timer_->isDestroyed; }
  float RemainingSeconds() const { return IsDelivering() ? timer_->GetRemainingTime() : 0.f; }
  // The wait of this machine's delivery.
  float DeliveryDuration() const { return isTutorialMachine ? tutorialDeliverySeconds : deliverySeconds; }
  std::string DeliveryKey() const;

  const char* TypeName() const override { return "BuyableItem"; }

 private:
  void StartCountdown(float seconds);
  void SaveRemaining(float seconds);
  engine::SceneObject* Panel() const;
  // The one shared panel shows one countdown: the machine bought last. When it arrives the
  // panel goes on with any other still on its way.
  static engine::Ref<BuyableItem> shown_;
  static void ShowNextDelivery();
  FunctionTimer::Ptr timer_;
  int savedWhole_ = -1;
};

}  // namespace Quillmoor
