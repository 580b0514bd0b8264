/*
 * Ties a wheel component to the Bullet vehicle that simulates it and reads the wheel's state back.
 * Enabling attaches it to the physics world; the queries then look up the vehicle through
 * `record_` and `wheelIndex_`, and fall back to a plain answer while either is unset.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void WheelCollider::OnEnable() {
  PhysicsWorld::Get().Attach(this);
}

void WheelCollider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Detach(this);
}

Rigidbody* WheelCollider::AttachedRigidbody() const {
  return record_ ? record_->rigidbody : nullptr;
}

bool WheelCollider::IsGrounded() const {
  if (!record_ || !record_->vehicle || wheelIndex_ < 0) return false;
  return record_->vehicle->getWheelInfo(wheelIndex_).m_raycastInfo.m_isInContact;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  // Before the vehicle is built the wheel is drawn at its node, without suspension travel,
  // steering or spin.
  if (!record_ || !record_->vehicle || wheelIndex_ < 0 || wheelIndex_ >= record_->vehicle->getNumWheels()) {
    position = node().Position();
    rotation = node().Rotation();
    return;
  }
  const btWheelInfo& info = record_->vehicle->getWheelInfo(wheelIndex_);
  position = ToGlm(info.m_worldTransform.getOrigin());
  const Quat chassis = ToGlm(record_->body->getWorldTransform().getRotation());
  // Steer about the chassis up axis, then spin about the axle (+X); rolling forward (-Z)
  // is a negative spin about +X.
  const float spin = glm::degrees(info.m_rotation);
  // Applied right to left: spin, steer, chassis. The steer angle is negated because a positive
  // turn about up goes left.
  rotation = glm::normalize(chassis * AngleAxis(-steerAngle, kUp) * AngleAxis(spin, kRight));
}

}  // namespace engine
