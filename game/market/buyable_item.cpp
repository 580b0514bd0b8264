/*
 * Takes a machine from purchase to arrival. The shop row's purchase event starts a timer, whose
 * ticks feed the shared panel and the saved seconds. The timer's end, a watched advertisement and
 * paid energy all meet in GiveDelivery, which shows the machine, drops the saved seconds and
 * passes the panel on. The static shown_ names the machine that holds the panel; others under way
 * keep counting and saving without touching it.
 */
#include "game/market/buyable_item.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/settings/settings.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/market/delivery.h"
#include "game/market/shop_buy_item.h"

namespace Quillmoor {

namespace {
engine::Settings& Store() {
  return engine::Settings::Current();
}
}  // namespace

engine::Ref<BuyableItem> BuyableItem::shown_;

void BuyableItem::ShowNextDelivery() {
  // Cleared first, so that nothing holds the panel when no other machine is under way.
  shown_ = nullptr;
  for (BuyableItem* b : engine::Engine::Current().Scenes().FindObjectsOfType<BuyableItem>(true)) {
    if (!b->IsDelivering()) continue;
    shown_ = b;
    if (engine::SceneObject* panel = b->Panel()) panel->SetActive(true);
    // The panel's skips act on the game manager's row: the one the panel now counts down.
    if (GameManager* gm = GameManager::instance.Get()) gm->shopItem = b->shopItem;
    return;
  }
}

std::string BuyableItem::DeliveryKey() const {
  const ShopBuyItem* row = shopItem.Get();
  // A row named "Press" gives "PressDeliveryTime"; without a row the key is the bare suffix.
  return (row ? row->itemName : std::string()) + kDeliveryTimeSuffix;
}

engine::SceneObject* BuyableItem::Panel() const {
  const ::Delivery* d = delivery.Get();
  return d ? &d->Owner() : nullptr;
}

void BuyableItem::Start() {
  engine::CheckRequired(*this, {{"shopItem", shopItem}});
  ShopBuyItem* row = shopItem.Get();
  if (!row) return;
  row->machine = this;
  row->OnBuy.AddListener(this, [this] { SetUnlockStatus(); });
  // A delivery under way when the game was left carries on from the seconds it had left.
  const float left =
      row->IsBought(row->itemName) ? Store().GetFloatInRange(DeliveryKey(), 0.f, 0.f, DeliveryDuration()) : 0.f;
  if (left > 0.f) {
    Owner().SetActive(false);
    // The panel is looked up before the countdown starts, because the timer's start callback
    // switches on whatever Panel() returns.
    if (UIManager* ui = UIManager::instance.Get())
      if (engine::SceneObject* panel = ui->delivery.Get()) delivery = panel->GetComponent<::Delivery>();
    if (GameManager* gm = GameManager::instance.Get()) gm->shopItem = row;
    engine::Log::Info("Resuming the delivery of " + row->itemName);
    StartCountdown(left);
    return;
  }
  // Covers both remaining cases: a bought machine with no seconds left is shown, an unbought one
  // is hidden until its purchase.
  GiveDelivery();
  if (UIManager* ui = UIManager::instance.Get())
    if (engine::SceneObject* panel = ui->delivery.Get()) delivery = panel->GetComponent<::Delivery>();
}

void BuyableItem::GiveDelivery() {
  ShopBuyItem* row = shopItem.Get();
  if (row && row->IsBought(row->itemName)) {
    Owner().SetActive(true);
    // Delivered (perhaps early): the countdown has nothing left to do.
    if (IsDelivering()) timer_->Stop();
    // With the timer gone IsDelivering() is false, so ShowNextDelivery below cannot pick this
    // machine again.
    timer_.reset();
    if (Store().HasKey(DeliveryKey())) Store().DeleteKey(DeliveryKey());
    // A machine that arrives while another holds the panel leaves that countdown on display.
    if (!shown_ || shown_.Get() == this) {
      if (engine::SceneObject* panel = Panel()) panel->SetActive(false);
      ShowNextDelivery();
    }
  } else {
    Owner().SetActive(false);
  }
}

void BuyableItem::SetUnlockStatus() {
  StartCountdown(DeliveryDuration());
}

void BuyableItem::StartCountdown(float seconds) {
  if (IsDelivering()) timer_->Stop();
  // No saved count is negative, so -1 makes the next SaveRemaining write even if the new wait
  // equals the old one.
  savedWhole_ = -1;
  SaveRemaining(seconds);
  // The callbacks look the machine up again through this reference, as the timer may outlast it.
  engine::Ref<BuyableItem> self = this;
  timer_ = FunctionTimer::CreateTimer(seconds, DeliveryKey());
  shown_ = this;
  timer_->OnStart([self] {
    if (BuyableItem* b = self.Get(); b && shown_.Get() == b)
      if (engine::SceneObject* panel = b->Panel()) panel->SetActive(true);
  });
  timer_->OnValueUpdate([self] {
    BuyableItem* b = self.Get();
    if (!b || !b->timer_) return;
    const float left = b->timer_->GetRemainingTime();
    // Only the machine holding the panel writes its text, but each one saves its own seconds.
    if (::Delivery* d = b->delivery.Get(); d && shown_.Get() == b) d->SetTimerText(left);
    b->SaveRemaining(left);
  });
  timer_->OnComplete([self] {
    if (BuyableItem* b = self.Get()) b->GiveDelivery();
  });
}

void BuyableItem::SaveRemaining(float seconds) {
  // Whole seconds, rounded up: a restart never shortens the wait by the fraction.
  const int whole = static_cast<int>(std::ceil(std::max(seconds, 0.f)));
  // 119.6 and 119.1 both round up to 120, so the settings are written about once a second and not
  // on each tick. Zero is not written; GiveDelivery deletes the key instead.
  if (whole == savedWhole_) return;
  savedWhole_ = whole;
  if (whole > 0) Store().SetFloat(DeliveryKey(), static_cast<float>(whole));
}

void BuyableItem::ShowReward() {
  engine::Ref<BuyableItem> self = this;
  // The machine is handed over only when the reward callback runs, not when the advertisement is
  // asked for.
  auto onReward = [self] {
    if (BuyableItem* b = self.Get()) b->GiveDelivery();
  };
  if (rewardedAd) {
    rewardedAd(onReward, GameManager::kDeliverySkipPlacement);
  } else if (GameManager* gm = GameManager::instance.Get()) {
    gm->RequestRewardedAd(onReward, GameManager::kDeliverySkipPlacement);
  }
}

void BuyableItem::DetectEnergy() {
  Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
  // Nothing on its way: nothing to pay for.
  if (!IsDelivering() || !wallet || wallet->TotalCurrencyFor("Energy") < skipEnergy) return;
  // A wallet holding exactly skipEnergy can pay. The charge comes before the handover, which ends
  // the countdown, so a second press stops at the check above.
  wallet->SubtractCurrencyValue("Energy", skipEnergy);
  GiveDelivery();
}

}  // namespace Quillmoor
