/*
 * Polls the buy button each frame and matches the lock panel to it, so code that changes the
 * button need not notify the lock.
 */
#include "game/market/shop_buy_lock.h"

#include "game/flow/game_manager.h"

namespace Quillmoor {

void ShopBuyLock::OnEnable() {
  if (engine::Button* b = unlockButton.Get()) b->onClick.AddListener(this, [this] { UnlockByVideo(); });
  // Settles the panel at once on enabling.
  LateUpdate();
}

void ShopBuyLock::OnDisable() {
  if (engine::Button* b = unlockButton.Get()) b->onClick.RemoveListeners(this);
}

void ShopBuyLock::LateUpdate() {
  const engine::Button* buy = buyButton.Get();
  // A bought row has no buy button left to lock.
  const bool locked = buy && buy->Owner().ActiveSelf() && !buy->interactable;
  if (engine::SceneObject* panel = lockPanel.Get(); panel && panel->ActiveSelf() != locked) panel->SetActive(locked);
}

void ShopBuyLock::UnlockByVideo() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  // The callback keeps the button's Ref, not this lock, and does nothing if the button is gone.
  gm->RequestRewardedAd(
      [button = buyButton] {
        if (engine::Button* b = button.Get()) b->interactable = true;
      },
      kRewardPlacement);
}

}  // namespace Quillmoor
