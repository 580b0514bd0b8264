#include "game/player/pallet.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/player/sellable_item.h"

namespace Quillmoor {

void Pallet::OnCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* other = collision.object;
  if (!other || !other->GetComponent<SellableItem>()) return;
  // Goods already stacked here keep touching the pallet (and each other's colliders report
  // fresh contacts as they settle); they must not take a second slot.
  if (other->node().IsChildOf(&node())) return;
  if (itemsStored < 0 || itemsStored >= static_cast<int>(placementPositions.size())) return;
  engine::SceneObject* slot = placementPositions[static_cast<size_t>(itemsStored)].Get();
  if (!slot) {
    engine::Log::Warning("Pallet '" + Name() + "': slot " + std::to_string(itemsStored) + " is missing");
    return;
  }
  if (auto* rb = other->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
  engine::tw::Move(*other, slot->node().Position(), placementDuration);
  engine::tw::Rotate(*other, slot->node().EulerAngles(), placementDuration);
  other->node().SetParent(&node(), true);
  ++itemsStored;
}

}  // namespace Quillmoor
