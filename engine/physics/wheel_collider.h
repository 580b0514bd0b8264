#pragma once
// WheelCollider: one wheel of a raycast vehicle. Put it on a child of (or on) the object with
// the chassis Rigidbody; the wheel's node position (relative to the chassis when it is first
// simulated) is the suspension's top. Torques in N*m, steer angle in degrees (positive turns
// right), suspension spring in N/m and damper in N*s/m.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;
namespace detail {
struct PhysicsObject;
}

class WheelCollider : public Behaviour {
 public:
  float radius = 0.4f;
  float suspensionDistance = 0.3f;
  float suspensionSpring = 35000.f;
  float suspensionDamper = 4500.f;
  float frictionSlip = 1.5f;  // tyre grip (Bullet's friction slip)
  float motorTorque = 0.f;
  float brakeTorque = 0.f;
  float steerAngle = 0.f;

  // World pose of the wheel's centre (with suspension travel, steering and spin).
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  bool IsGrounded() const;
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "WheelCollider"; }

 private:
  friend class PhysicsWorld;
  detail::PhysicsObject* record_ = nullptr;
  int wheelIndex_ = -1;
};

}  // namespace engine
