/*
 * Keeps the mass, drag, gravity, constraint and sleep settings of a simulated object and forwards
 * them to its Bullet body. Enabling attaches the component to the physics world, and the body is
 * reached through the record held in `record_`, which may not have one yet. Accessors go through
 * `BodyOf`, which flushes the world first, so a call sees earlier pending changes. Setters store
 * the value and then have `Apply` push the whole set again. Without a body, velocities are kept in
 * fields for later, while forces and torques are dropped. Forces, torques and velocity writes
 * affect dynamic bodies only.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

std::string Text(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The built body when it is simulated (after bringing Bullet up to date), else null.
btRigidBody* BodyOf(detail::PhysicsObject* r) {
  // The flush comes before the read because it may build or replace the body; a pointer fetched
  // earlier could be stale.
  if (!r) return nullptr;
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Flush();
  return r->body.get();
}

// Bullet multiplies motion by these factors per axis: 0 freezes it, 1 leaves it free. With x and z
// frozen the result is (0, 1, 0).
btVector3 Factor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                 RigidbodyConstraints z) {
  return btVector3(HasFlag(c, x) ? 0.f : 1.f, HasFlag(c, y) ? 0.f : 1.f, HasFlag(c, z) ? 0.f : 1.f);
}

}  // namespace

// Callers return at once on false, so a NaN or infinity never reaches the stored settings or the
// solver, where it would spread to other bodies through contacts.
bool Rigidbody::Check(const Vec3& v, const char* what) const {
  if (IsFinite(v)) return true;
  Log::Warning("Rigidbody on '" + Name() + "': refused non-finite " + what + " " + Text(v));
  return false;
}

bool Rigidbody::Check(float v, const char* what) const {
  if (std::isfinite(v)) return true;
  Log::Warning("Rigidbody on '" + Name() + "': refused non-finite " + what + " " + std::to_string(v));
  return false;
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Get().Attach(this);
}

void Rigidbody::OnDisable() {
  // `Find` may return null, and then there is nothing left to detach from.
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Detach(this);
}

// Does nothing until the body is built, and can be repeated freely since it sets values rather
// than adding to them. It does not wake the body; callers that need that do it themselves.
void Rigidbody::Apply() {
  detail::PhysicsObject* r = record_;
  if (!r || !r->body) return;
  btRigidBody* b = r->body.get();
  if (r->kind == detail::BodyKind::Dynamic) {
    btVector3 inertia(0, 0, 0);
    // Parked: no mass for the solver, so an awake body meets it as fixed (see DynamicsWorld).
    const float mass = r->parked ? 0.f : mass_;
    // With no colliders or no mass the inertia stays zero, which Bullet treats as infinite
    // resistance to turning.
    if (!r->bodyColliders.empty() && mass > 0.f) b->getCollisionShape()->calculateLocalInertia(mass, inertia);
    b->setMassProps(mass, inertia);
    // The world-space tensor is derived from the local inertia just set, so this has to follow
    // `setMassProps`.
    b->updateInertiaTensor();
    if (useGravity_) {
      // The flag decides whether the Bullet world may overwrite this body's gravity. Clearing it
      // lets later world changes through; setting it below keeps the zero gravity in place.
      b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      if (PhysicsWorld* w = PhysicsWorld::Find()) b->setGravity(ToBt(w->Gravity()));
    } else {
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(btVector3(0, 0, 0));
    }
  }
  using RC = RigidbodyConstraints;
  b->setLinearFactor(Factor(constraints_, RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ));
  b->setAngularFactor(Factor(constraints_, RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ));
  // The angular factor scales changes to the spin, not the spin already there, so a turning body
  // would keep turning without this.
  if (HasFlag(constraints_, RC::FreezeRotation)) b->setAngularVelocity(btVector3(0, 0, 0));
  // Drag per second as Bullet's per-step damping factor: (1 - d)^dt == exp(-drag * dt).
  b->setDamping(1.f - std::exp(-drag_), 1.f - std::exp(-angularDrag_));
  // Angular: no point of the body moves faster than the linear threshold (a small body may
  // turn faster than a long one before it counts as moving).
  const float angular = sleepThreshold_ / std::max(r->radius, 0.04f);
  // With threshold 0.05, a radius of 0.5 gives 0.1 rad/s; a radius of 1 gives 0.05, which the 1.25
  // floor raises to 0.0625. The 0.04 minimum radius avoids dividing by zero.
  b->setSleepingThresholds(sleepThreshold_, std::max(sleepThreshold_ * 1.25f, angular));
}

void Rigidbody::SetMass(float mass) {
  if (!Check(mass, "mass")) return;
  if (mass <= 0.f) {
    Log::Warning("Rigidbody on '" + Name() + "': refused mass " + std::to_string(mass) + " (must be > 0)");
    return;
  }
  mass_ = mass;
  if (BodyOf(record_)) Apply();
}

Vec3 Rigidbody::Velocity() const {
  btRigidBody* b = BodyOf(record_);
  // Before the body exists, the getter returns what `SetVelocity` stored.
  if (!b) return velocity_;
  if (record_->kind != detail::BodyKind::Dynamic) return Vec3(0.f);
  // A vehicle's chassis holds its suspension's push for the next step: what it moved with is
  // read before that push (asleep, nothing).
  if (record_->vehicle) return b->isActive() ? ToGlm(record_->vehicle->movedLinear) : Vec3(0.f);
  return ToGlm(b->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  if (!Check(velocity, "velocity")) return;
  btRigidBody* b = BodyOf(record_);
  if (!b) {
    velocity_ = velocity;
    return;
  }
  if (record_->kind != detail::BodyKind::Dynamic) return;
  // The factor drops frozen axes: with x frozen, (3, 0, 2) becomes (0, 0, 2). The wake afterwards
  // is needed because Bullet does not move a sleeping body.
  b->setLinearVelocity(ToBt(velocity) * b->getLinearFactor());
  detail::Wake(*record_);
}

Vec3 Rigidbody::AngularVelocity() const {
  btRigidBody* b = BodyOf(record_);
  if (!b) return angularVelocity_;
  if (record_->kind != detail::BodyKind::Dynamic) return Vec3(0.f);
  if (record_->vehicle) return b->isActive() ? ToGlm(record_->vehicle->movedAngular) : Vec3(0.f);
  return ToGlm(b->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
  if (!Check(angularVelocity, "angular velocity")) return;
  btRigidBody* b = BodyOf(record_);
  if (!b) {
    angularVelocity_ = angularVelocity;
    return;
  }
  if (record_->kind != detail::BodyKind::Dynamic) return;
  b->setAngularVelocity(ToBt(angularVelocity) * b->getAngularFactor());
  detail::Wake(*record_);
}

float Rigidbody::Speed() const {
  return glm::length(Velocity());
}

// Force and Acceleration add up until the next physics step and act over its length; Impulse and
// VelocityChange alter the velocity at once. Bullet divides by mass, so the two mass-independent
// modes multiply by it first: at mass 4, a VelocityChange of 3 is an impulse of 12 and adds 3 to
// the speed.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Check(force, "force")) return;
  btRigidBody* b = BodyOf(record_);
  if (!b || record_->kind != detail::BodyKind::Dynamic) return;
  detail::Wake(*record_);  // first: a parked body has no mass to take the push
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->applyCentralImpulse(f * mass_);
      break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode) {
  if (!Check(force, "force") || !Check(worldPosition, "force position")) return;
  btRigidBody* b = BodyOf(record_);
  if (!b || record_->kind != detail::BodyKind::Dynamic) return;
  detail::Wake(*record_);  // first: a parked body has no mass to take the push
  // Bullet expects the lever arm as a world-space offset from the centre of mass, not a world
  // point. A push off the centre therefore also turns the body.
  const btVector3 rel = ToBt(worldPosition) - b->getCenterOfMassPosition();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      // Scaling by mass cancels it for the linear part; the resulting spin still depends on the
      // inertia.
      b->applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(f * mass_, rel);
      break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!Check(torque, "torque")) return;
  btRigidBody* b = BodyOf(record_);
  if (!b || record_->kind != detail::BodyKind::Dynamic) return;
  detail::Wake(*record_);  // first: a parked body has no mass to take the push
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    // Mass-independent modes change the angular velocity directly (per step / at once).
    case ForceMode::Acceleration:
      // Each call adds one fixed step's worth: a torque of 10 with a 0.02 s step adds 0.2 rad/s.
      // For a steady acceleration, call it once per physics step.
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor() * Time::FixedDeltaTime());
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  // `Apply` cannot change the record's kind, so the switch is left to the physics world. With no
  // record yet, the stored flag is enough.
  if (record_) PhysicsWorld::Get().MarkDirty(record_);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity == useGravity_) return;
  useGravity_ = useGravity;
  if (BodyOf(record_)) {
    Apply();
    // A sleeping body would otherwise hang in place after gravity is turned on.
    detail::Wake(*record_);
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (BodyOf(record_)) Apply();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  const uint32_t rot = static_cast<uint32_t>(RigidbodyConstraints::FreezeRotation);
  uint32_t c = static_cast<uint32_t>(constraints_);
  // Position bits are kept either way. Unfreezing clears the whole rotation mask, including axes
  // that were frozen one by one.
  c = freeze ? (c | rot) : (c & ~rot);
  SetConstraints(static_cast<RigidbodyConstraints>(c));
}

void Rigidbody::SetDrag(float drag) {
  if (!Check(drag, "drag")) return;
  drag_ = std::max(drag, 0.f);
  if (BodyOf(record_)) Apply();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!Check(drag, "angular drag")) return;
  angularDrag_ = std::max(drag, 0.f);
  if (BodyOf(record_)) Apply();
}

void Rigidbody::SetSleepThreshold(float threshold) {
  if (!Check(threshold, "sleep threshold")) return;
  // Negative values become 0, and since Bullet tests for a speed strictly below the threshold, 0
  // keeps the body awake.
  sleepThreshold_ = std::max(threshold, 0.f);
  if (BodyOf(record_)) Apply();
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BodyOf(record_);
  return b && record_->kind == detail::BodyKind::Dynamic && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  btRigidBody* b = BodyOf(record_);
  if (b && record_->kind == detail::BodyKind::Dynamic) detail::Wake(*record_);
}

void Rigidbody::Sleep() {
  btRigidBody* b = BodyOf(record_);
  if (!b || record_->kind != detail::BodyKind::Dynamic) return;
  // Velocities are cleared first, so a later wake does not resume the old motion.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

Vec3 Rigidbody::Position() const {
  btRigidBody* b = BodyOf(record_);
  return b ? ToGlm(b->getWorldTransform().getOrigin()) : node().Position();
}

Quat Rigidbody::Rotation() const {
  btRigidBody* b = BodyOf(record_);
  return b ? ToGlm(b->getWorldTransform().getRotation()) : node().Rotation();
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (!Check(position, "position")) return;
  // Writes the node alone; the Bullet body is not touched here.
  node().SetPosition(position);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  // A quaternion of near-zero length has no direction to normalise; other lengths are accepted and
  // normalised below.
  if (!IsFinite(rotation) || glm::length(rotation) < 1e-6f) {
    Log::Warning("Rigidbody on '" + Name() + "': refused invalid rotation");
    return;
  }
  node().SetRotation(glm::normalize(rotation));
}

bool Rigidbody::GetInterpolatedPose(Vec3& position, Quat& rotation) const {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w && w->InterpolatedPose(Owner(), position, rotation);
}

}  // namespace engine
