#include "game/player/pickable_item.h"

namespace Quillmoor {

void PickableItem::Awake() {
  _rigidBody = GetComponent<engine::Rigidbody>();
  _collider = GetComponent<engine::Collider>();
}
void PickableItem::PickUp(engine::SceneObject*) {}
void PickableItem::Drop() {}
void PickableItem::Throw(engine::Vec3, float) {}

}  // namespace Quillmoor
