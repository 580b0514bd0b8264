/*
 * Turns the camera's view ray into a highlighted item each frame, and drops, throws or rotates the
 * item being carried. Update first clears a carried item that has vanished, then Aim finds the
 * target and Detect highlights it, and last RaiseEdgeEvents turns changes in the flags into
 * events. Interact uses the target found by the latest aim and may make it the carried item. Both
 * halves share currentInteractionType: what is carried sets it, and Detect accepts only items of
 * that kind.
 */
#include "game/player/player_interaction_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/ui/inspect.h"
#include "game/items/inventory_item.h"
#include "game/player/interactable_item_description.h"
#include "game/player/player_trash_pick_controller.h"

namespace Quillmoor {

void PlayerInteractionController::Start() {
  engine::CheckRequired(*this, {{"moveableHolder", moveableHolder},
                                {"moveableHolderSortingBox", moveableHolderSortingBox},
                                {"interactableItemType", interactableItemType},
                                {"interactableItemName", interactableItemName},
                                {"ItemNameBg", ItemNameBg}});
  _camera = engine::Camera::Main();
  if (!_camera) engine::Log::Warning("PlayerInteractionController: no main camera; nothing can be aimed at");
  trashPickHandler = GetComponent<PlayerTrashPickController>();
}

void PlayerInteractionController::OnDisable() {
  ResetInteraction();
  _interactingItem = nullptr;
}

void PlayerInteractionController::Update() {
  // A carried item destroyed by someone else (consumed, cleaned up) leaves the hands empty;
  // otherwise the throw button would stay up for nothing and usable items stay filtered.
  if (isItemPicked && !_currentPickedItem) ResetPickedItem();
  Aim();
  RaiseEdgeEvents();
}

engine::Vec3 PlayerInteractionController::ViewForward() const {
  if (engine::Camera* cam = _camera.Get()) return cam->Forward();
  // Without a camera, a throw follows the direction this object itself faces.
  return node().Forward();
}

void PlayerInteractionController::Aim() {
  engine::Camera* cam = _camera.Get();
  if (!cam) {
    _interactingItem = nullptr;
    ResetInteraction();
    return;
  }
  // One ray serves both reaches: it is cast to the longer one and the hit is judged by its
  // distance below. Only the hit it returns is looked at, so an object that is not interactable
  // hides an item behind it.
  const std::optional<engine::RaycastHit>& hit = engine::PhysicsWorld::Get().Raycast(
      cam->Position(), cam->Forward(), std::max(rayDistance, standOffDistance),
      engine::LayerMask::kEverything, /*ignoreTriggers=*/true, nullptr, aimCache_);
  InteractableItem* item = nullptr;
  if (hit) {
    if (engine::SceneObject* o = hit->Object()) item = o->GetComponent<InteractableItem>();
    // With the default reaches of 3 and 5, an item hit at 4 counts only if usedFromAfar is set.
    if (item && hit->distance > rayDistance && !item->usedFromAfar) item = nullptr;
  }
  _interactingItem = item;
  if (item) {
    Detect(item);
    return;
  }
  ResetInteraction();
}

void PlayerInteractionController::Detect(InteractableItem* item) {
  // An interactable of another kind leaves the aiming state as it was: the previous item
  // stays highlighted and labelled until the aim leaves interactables altogether.
  if (item->interactionType != currentInteractionType) return;
  isInteracting = true;
  // This runs on every frame the aim rests on an accepted item, so Detected is called repeatedly,
  // not once per target.
  item->Detected(&Owner());
  InteractableItem* last = lastItem.Get();
  if (last && last != item) last->DetectionLost();
  ShowItemDetail(item);
  lastItem = item;
}

void PlayerInteractionController::RaiseEdgeEvents() {
  // Each pair of flags holds the current state and the one last announced, so an event is raised
  // once per change. Swapping carried items within one Interact call leaves isItemPicked true by
  // the next check, and neither the drop nor the pick event is raised.
  if (isInteracting && !detectTriggered) {
    detectTriggered = true;
    onItemDetect.Invoke();
  } else if (!isInteracting && detectTriggered) {
    detectTriggered = false;
    onItemLost.Invoke();
  }
  if (isItemPicked && !pickTriggered) {
    pickTriggered = true;
    onItemPick.Invoke();
  } else if (!isItemPicked && pickTriggered) {
    pickTriggered = false;
    onItemDrop.Invoke();
  }
}

void PlayerInteractionController::Interact() {
  if (!isInteracting) return;
  InteractableItem* item = _interactingItem.Get();
  if (!item) return;  // gone since this frame's aim step
  item->Interact(&Owner());
  // The item's own Interact may have destroyed it (trash vanishes into the bag).
  if (item->IsDestroying() || item->Owner().IsDestroying()) return;
  auto* pickable = item->GetComponent<PickableItem>();
  if (!pickable) return;
  // The old item has to go first, because DropItem works on _currentPickedItem, which PickItem
  // overwrites.
  if (isItemPicked) DropItem();
  PickItem(pickable);
}

// Records the item as carried and changes which kind the aim accepts. It does not move the item;
// parenting it to a holder is the work of PickableItem::PickUp.
void PlayerInteractionController::PickItem(PickableItem* pickable) {
  if (!pickable) return;
  _currentPickedItem = pickable;
  isItemPicked = true;
  currentInteractionType = pickable->interactionTypeAfterPickup;
}

void PlayerInteractionController::DropItem() {
  PickableItem* item = _currentPickedItem.Get();
  if (!item) return;
  item->Drop();
  ResetPickedItem();
}

void PlayerInteractionController::ThrowItem(float force) {
  PickableItem* item = _currentPickedItem.Get();
  if (!item) return;
  // The sum is not normalised, so throwOffset changes the strength as well as the direction. An
  // offset of 0.5 at right angles to a unit view direction gives a length of about 1.118, and a
  // force of 1000 then acts as about 1118.
  item->Throw(ViewForward() + throwOffset, force);
  ResetPickedItem();
}

void PlayerInteractionController::ResetPickedItem() {
  // PickableItem's own Drop and Throw have already detached the item; this matters when the method
  // is called directly while the item still hangs on its holder.
  if (PickableItem* item = _currentPickedItem.Get()) item->node().SetParent(nullptr, true);
  _currentPickedItem = nullptr;
  isItemPicked = false;
  currentInteractionType = defaultInteractionType;
}

void PlayerInteractionController::RotateLeft() {
  PickableItem* item = _currentPickedItem.Get();
  if (!item) return;
  // Components being destroyed are skipped, and the search ends at the first rotatable one, so a
  // single call turns the item once.
  for (auto& c : item->Owner().Components()) {
    if (c->IsDestroying()) continue;
    if (auto* r = dynamic_cast<IRotateable*>(c.get())) {
      r->RotateLeft();
      return;
    }
  }
}

void PlayerInteractionController::RotateRight() {
  PickableItem* item = _currentPickedItem.Get();
  if (!item) return;
  for (auto& c : item->Owner().Components()) {
    if (c->IsDestroying()) continue;
    if (auto* r = dynamic_cast<IRotateable*>(c.get())) {
      r->RotateRight();
      return;
    }
  }
}

void PlayerInteractionController::ShowItemDetail(InteractableItem* item) {
  if (itemDetailShown || !item) return;
  auto* description = item->GetComponent<InteractableItemDescription>();
  // The flag stays down for an item without a description, so the lookup is repeated on the next
  // frame it is aimed at.
  if (!description) return;
  itemDetailShown = true;
  if (engine::SceneObject* bg = ItemNameBg.Get()) bg->SetActive(true);
  if (engine::Text* name = interactableItemName.Get()) name->SetText(description->itemName);
  if (engine::Text* kind = interactableItemType.Get()) kind->SetText(ToString(description->itemType));
}

void PlayerInteractionController::HideItemDetail() {
  if (engine::SceneObject* bg = ItemNameBg.Get()) bg->SetActive(false);
  if (engine::Text* name = interactableItemName.Get()) name->SetText(" ");
  if (engine::Text* kind = interactableItemType.Get()) kind->SetText(" ");
  itemDetailShown = false;
}

// Aim calls this on every frame without a target, so repeating it must do no harm: clearing
// lastItem keeps DetectionLost from being called again for the same item.
void PlayerInteractionController::ResetInteraction() {
  if (lastItem) {
    if (InteractableItem* last = lastItem.Get()) last->DetectionLost();
    lastItem = nullptr;
  }
  HideItemDetail();
  isInteracting = false;
}

void PlayerInteractionController::Inspect(engine::InspectVisitor& v) {
  v.Field("rayDistance", rayDistance);
  v.Field("standOffDistance", standOffDistance);
  v.Field("forceFillSpeed", forceFillSpeed);
  v.Field("maxForce", maxForce);
  v.Field("throwOffset", throwOffset);
  v.Label("isInteracting", isInteracting ? "true" : "false");
  v.Label("isItemPicked", isItemPicked ? "true" : "false");
  // The references are tested before use, since either may be empty; a dash then stands in for the
  // path.
  v.Label("aimed at", _interactingItem ? _interactingItem->Owner().Path() : "-");
  v.Label("carried", _currentPickedItem ? _currentPickedItem->Owner().Path() : "-");
  v.Label("currentInteractionType", std::to_string(static_cast<int>(currentInteractionType)));
}

}  // namespace Quillmoor
