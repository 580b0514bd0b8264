/*
 * Forwards the static physics calls to the current engine's world, looked up afresh on each call
 * and created by Get() if the engine has none, so even a getter can add it.
 */
#include "engine/physics/physics.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

SceneObject* RaycastHit::Object() const {
  return collider ? collider->OwnerPtr() : nullptr;
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t layerMask, bool ignoreTriggers) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, ignoreTriggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           uint32_t layerMask, bool ignoreTriggers) {
  return PhysicsWorld::Get().OverlapBox(center, halfExtents, rotation, layerMask, ignoreTriggers);
}

Vec3 Physics::Gravity() {
  return PhysicsWorld::Get().Gravity();
}
void Physics::SetGravity(const Vec3& gravity) {
  PhysicsWorld::Get().SetGravity(gravity);
}
// The world stores which layers do collide, hence the negation; an actual change marks objects on
// either layer for rebuilding, which re-evaluates their pairs.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsWorld::Get().SetLayersCollide(layerA, layerB, !ignore);
}
// Out-of-range layers count as colliding, so the answer for them is false.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

}  // namespace engine
