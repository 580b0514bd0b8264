/*
 * Runs a pick-up in a fixed order: haptic pulse, move into the interactor's sorting-box holder,
 * copy the basket's counts, close the lids. The last two steps happen, and Interact returns true,
 * even when there is no holder. Open and Close share one helper that turns both lids over
 * openDuration and skips a lid that is not set.
 */
#include "game/processing/sorting_box.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/player/player_interaction_controller.h"

namespace Quillmoor {

void SortingBox::Start() {
  engine::CheckRequired(*this, {{"inventory", inventory}, {"myInventory", myInventory}});
}

bool SortingBox::Interact(engine::SceneObject* interactor) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  auto* hands = interactor ? interactor->GetComponent<PlayerInteractionController>() : nullptr;
  engine::SceneObject* holder = hands ? hands->moveableHolderSortingBox.Get() : nullptr;
  if (holder) {
    PickUp(holder);
  } else {
    engine::Log::Warning("SortingBox: '" + Name() + "' used by something without a sorting-box holder");
  }
  TakeBasketCount();
  Close();
  return true;
}

void SortingBox::TakeBasketCount() {
  Inventory* basket = inventory.Get();
  Inventory* box = myInventory.Get();
  // If both refs named one inventory, the reset below would wipe the counts that are about to be
  // copied.
  if (!basket || !box || basket == box) return;
  box->ResetInventory();
  ExchangeInventory::Copy(*basket, *box);
}

void SortingBox::Open() {
  MoveCaps(kCapAOpen, kCapBOpen);
}

void SortingBox::Close() {
  MoveCaps(kCapClosed, kCapClosed);
}

void SortingBox::MoveCaps(const engine::Vec3& a, const engine::Vec3& b) {
  if (engine::SceneObject* cap = CapA.Get()) engine::tw::LocalRotate(*cap, a, openDuration);
  if (engine::SceneObject* cap = CapB.Get()) engine::tw::LocalRotate(*cap, b, openDuration);
}

}  // namespace Quillmoor
