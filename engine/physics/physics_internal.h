#pragma once
// Shared by the physics sources only: the per-object record tying components to Bullet
// objects, and glm <-> Bullet conversions.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;

inline btVector3 ToBt(const Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 ToGlm(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline Quat ToGlm(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

namespace detail {

enum class BodyKind { Static, Kinematic, Dynamic };

// A Bullet object of its own: a static solid collider or a trigger.
struct ColliderObject {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btStridingMeshInterface> mesh;  // keeps mesh data alive for the shape
  std::unique_ptr<btCollisionObject> object;
  btTransform local;  // relative to the object's pose
};

class VehicleRaycaster;
class DynamicsWorld;

// Bullet's raycast vehicle, resting as other bodies do. Its suspension pushes after the step
// has moved the chassis, so at rest the chassis keeps the next step's share of gravity as an
// upward velocity (g * dt) and never reads as still: the velocity it moved with is the one
// before that push. While the chassis sleeps, its wheels cast nothing and push nothing.
class RestingVehicle : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;
  void updateAction(btCollisionWorld* world, btScalar step) override {
    btRigidBody* chassis = getRigidBody();
    if (!chassis->isActive()) return;
    movedLinear = chassis->getLinearVelocity();
    movedAngular = chassis->getAngularVelocity();
    btRaycastVehicle::updateAction(world, step);
  }

  btVector3 movedLinear{0, 0, 0};   // in the last step, before the suspension's push
  btVector3 movedAngular{0, 0, 0};
  float stillSeconds = 0.f;         // undriven and slower than its sleep thresholds this long
};

// Everything physics knows about one scene object.
struct PhysicsObject {
  // Hot per-step fields first (the step walks every record).
  SceneObject* owner = nullptr;
  std::unique_ptr<btRigidBody> body;
  uint64_t nodeVersion = 0;  // node version our last write/read corresponds to
  BodyKind kind = BodyKind::Static;
  int layer = 0;
  bool dirty = true;
  bool parked = false;        // asleep and out of Bullet's per-object loops (DynamicsWorld)
  bool poseHeld = false;      // parked and interpolation already holds its resting pose
  bool wasActive = false;     // awake before the current step
  bool fresh = false;         // static, (re)added or moved: awake for one step
  bool steppedAwake = false;  // took part in the current step's collision detection
  bool stirred = false;       // woken by game code (force, velocity, teleport) since the last step
  bool carrier = false;       // put back by a hit this step: wakes what it rests against too
  bool badPoseWarned = false;
  btVector3 lastVelocity{0, 0, 0};  // before the current step, for contact reports
  float radius = 0.f;               // of the body's bounding sphere

  Ref<SceneObject> ownerRef;
  uint64_t order = 0;  // registration order: Bullet objects are (re)added in this order
  int refs = 0;
  Rigidbody* rigidbody = nullptr;
  std::vector<Collider*> colliders;  // registered, in registration order
  std::vector<WheelCollider*> wheels;
  DynamicsWorld* dynamicsWorld = nullptr;

  // Built Bullet state.
  std::vector<ColliderObject> own;  // static solids and triggers
  std::vector<std::unique_ptr<btCollisionShape>> bodyShapes;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> bodyColliders;  // compound child index -> collider
  std::unique_ptr<VehicleRaycaster> raycaster;
  std::unique_ptr<RestingVehicle> vehicle;
  std::vector<float> wheelSpin;

  // Interpolation between the last two steps.
  btTransform previous = btTransform::getIdentity();
  btTransform current = btTransform::getIdentity();
  bool interpolate = false;

  Collider* ColliderAt(const btCollisionObject* o, int childIndex) const;
};

// Activates a dynamic body, putting it back into Bullet's per-body updates if it was parked.
// `byGame`: game code moved or pushed it, so it wakes what rests against it as a hit would.
void Wake(PhysicsObject& r, bool byGame = true);

inline PhysicsObject* RecordOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsObject*>(o->getUserPointer()) : nullptr;
}

}  // namespace detail
}  // namespace engine
