/*
 * Keeps a list of the bodies touching the belt and sets their speed along it on every physics
 * step. Collision enter adds a body and collision exit removes it, both filtered by Carried.
 * FixedUpdate first drops entries that are gone or switched off and only then writes velocities,
 * so its second loop can use each body without a null check.
 */
#include "game/processing/conveyer_belt.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace Quillmoor {

engine::Rigidbody* ConveyerBelt::Carried(const engine::Collision& collision) const {
  engine::SceneObject* o = collision.object;
  if (!o || o->IsDestroying()) return nullptr;
  const ConveyerBeltItem* mark = o->GetComponent<ConveyerBeltItem>();
  if (!mark || mark->beltType != beltType) return nullptr;
  // The body named by the contact comes first; the object's own component is the fallback and may
  // be null as well.
  return collision.rigidbody ? collision.rigidbody : o->GetComponent<engine::Rigidbody>();
}

void ConveyerBelt::OnCollisionEnter(const engine::Collision& collision) {
  engine::Rigidbody* body = Carried(collision);
  if (!body) return;
  body->SetFreezeRotation(true);
  // A body touching the belt with two shapes is carried once.
  for (const auto& r : itemsOnBelt)
    if (r.Get() == body) return;
  itemsOnBelt.emplace_back(body);
}

void ConveyerBelt::OnCollisionExit(const engine::Collision& collision) {
  engine::Rigidbody* body = Carried(collision);
  if (!body) return;
  // Lifts every constraint on the body, not only the rotation freeze set on entry.
  body->SetConstraints(engine::RigidbodyConstraints::None);
  std::erase_if(itemsOnBelt, [body](const engine::Ref<engine::Rigidbody>& r) { return r.Get() == body; });
}

engine::Vec3 ConveyerBelt::Direction() const {
  const engine::Node& n = node();
  switch (moveDirection) {
    case MoveDirection::Forward: return n.Forward();
    case MoveDirection::Backward: return -n.Forward();
    case MoveDirection::Left: return -n.Right();
    case MoveDirection::Right: return n.Right();
  }
  return n.Forward();
}

void ConveyerBelt::FixedUpdate() {
  const engine::Vec3 along = Direction() * speed;
  // Exit cannot clear an object being destroyed, because Carried refuses it, so such entries are
  // dropped here.
  std::erase_if(itemsOnBelt, [](const engine::Ref<engine::Rigidbody>& r) {
    const engine::Rigidbody* b = r.Get();
    if (!b || b->Owner().IsDestroying()) return true;
    const engine::Collider* c = b->Owner().GetComponent<engine::Collider>();
    return c && !c->Enabled();
  });
  for (const auto& r : itemsOnBelt) {
    engine::Rigidbody* body = r.Get();
    // An item held by the pointer is not the belt's to move.
    if (body->IsKinematic()) continue;
    // The belt sets the run along it; falling and settling stay the body's own.
    const engine::Vec3 v = body->Velocity();
    body->SetVelocity({along.x, v.y, along.z});
  }
}

}  // namespace Quillmoor
