/*
 * Leaves aiming without effect; use gives a haptic tap and returns true without moving the item.
 */
#include "game/player/sellable_item.h"

#include "engine/services/haptics.h"

namespace Quillmoor {

void SellableItem::Detected(engine::SceneObject* /*interactor*/) {}

bool SellableItem::Interact(engine::SceneObject* /*interactor*/) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  return true;
}

}  // namespace Quillmoor
