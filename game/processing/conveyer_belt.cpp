#include "game/processing/conveyer_belt.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"

namespace Quillmoor {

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

engine::Rigidbody* ConveyerBelt::CarriedBody(const engine::Collision& collision) const {
  engine::SceneObject* o = collision.object;
  if (!o) return nullptr;
  const ConveyerBeltItem* item = o->GetComponent<ConveyerBeltItem>();
  if (!item || item->beltType != beltType) return nullptr;
  return o->GetComponent<engine::Rigidbody>();
}

void ConveyerBelt::OnCollisionEnter(const engine::Collision& collision) {
  engine::Rigidbody* body = CarriedBody(collision);
  if (!body) return;
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  // A body of several shapes touches with each; it rides once.
  const bool riding = std::any_of(itemsOnBelt.begin(), itemsOnBelt.end(),
                                  [body](const engine::Ref<engine::Rigidbody>& r) { return r.Get() == body; });
  if (!riding) itemsOnBelt.push_back(body);
}

void ConveyerBelt::OnCollisionExit(const engine::Collision& collision) {
  engine::Rigidbody* body = CarriedBody(collision);
  if (!body) return;
  body->SetConstraints(engine::RigidbodyConstraints::None);
  std::erase_if(itemsOnBelt, [body](const engine::Ref<engine::Rigidbody>& r) { return r.Get() == body; });
}

void ConveyerBelt::Update() {
  const engine::Vec3 velocity = Direction() * speed * engine::Time::DeltaTime();
  std::erase_if(itemsOnBelt, [](const engine::Ref<engine::Rigidbody>& r) {
    engine::Rigidbody* body = r.Get();
    if (!body) return true;
    const engine::Collider* shape = body->GetComponent<engine::Collider>();
    return !shape || !shape->Enabled() || !shape->IsActiveAndEnabled();
  });
  for (const engine::Ref<engine::Rigidbody>& r : itemsOnBelt) r->SetVelocity(velocity);
}

}  // namespace Quillmoor
