#pragma once
// Rigidbody: makes its object's colliders a simulated body. Dynamic bodies write their pose
// back to the node after every physics step; kinematic ones follow their node. Setters refuse
// non-finite values with a warning naming the object.
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

namespace detail {
struct PhysicsObject;
class DynamicsWorld;
}

class Rigidbody : public Component {
 public:
  float Mass() const { return mass_; }
  void SetMass(float mass);

  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 AngularVelocity() const;  // radians per second, world space
  void SetAngularVelocity(const Vec3& angularVelocity);
  float Speed() const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsKinematic() const { return isKinematic_; }
  // Re-adds the body with its layer's filter and keeps its pose; a body becoming dynamic
  // starts at rest and awake.
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  void SetFreezeRotation(bool freeze);
  // Linear/angular drag per second (v *= exp(-drag * dt)).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // Linear speed below which the body may fall asleep (0: never sleeps).
  float SleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float threshold);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // Pose of the body (equals the node's after each step).
  Vec3 Position() const;
  Quat Rotation() const;
  // Moves a kinematic body (and its node) to this pose for the next step; dynamic bodies
  // are teleported.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  // Pose between the last two physics steps by the frame's leftover fraction, for drawing.
  // False when the body is not simulated (then use the node).
  bool GetInterpolatedPose(Vec3& position, Quat& rotation) const;

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Rigidbody"; }

 private:
  friend class PhysicsWorld;
  friend class detail::DynamicsWorld;  // parks and unparks the body
  bool Check(const Vec3& v, const char* what) const;
  bool Check(float v, const char* what) const;
  void Apply();  // pushes the settings into a built body (a parked one is held fixed)

  float mass_ = 1.f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  float sleepThreshold_ = 0.05f;
  // Used until the body exists (set before the object is enabled).
  Vec3 velocity_{0.f};
  Vec3 angularVelocity_{0.f};
  detail::PhysicsObject* record_ = nullptr;
};

}  // namespace engine
