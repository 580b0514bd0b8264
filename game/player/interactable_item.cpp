/*
 * Switches an item's outline on and off as the default highlight; without an outline nothing
 * happens.
 */
#include "game/player/interactable_item.h"

namespace Quillmoor {

void InteractableItem::Detected(engine::SceneObject* /*interactor*/) {
  if (engine::Outline* o = outline.Get()) o->SetEnabled(true);
}

void InteractableItem::DetectionLost() {
  if (engine::Outline* o = outline.Get()) o->SetEnabled(false);
}

}  // namespace Quillmoor
