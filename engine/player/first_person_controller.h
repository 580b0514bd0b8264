#pragma once
// FirstPersonController: walks a capsule through the physics world with swept moves (slides
// along walls, steps up small ledges, snaps down slopes and steps, falls and jumps) and looks
// around with the mouse/stick/touch look axes. Its object's node is at the feet; the camera
// is a child at eye height. A kinematic Rigidbody on the capsule lets it push items and meet
// triggers.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Camera;

class FirstPersonController : public Behaviour {
 public:
  float walkSpeed = 4.f;  // m/s
  float sprintMultiplier = 1.6f;
  float jumpHeight = 1.f;       // m
  float gravity = 20.f;         // m/s^2 (snappier than the world's)
  float lookSensitivity = 2.f;  // degrees per unit of "Mouse X"/"Mouse Y"
  float minPitch = -80.f, maxPitch = 80.f;
  float radius = 0.4f;
  float height = 1.8f;
  float stepOffset = 0.35f;  // highest ledge walked up without jumping
  float slopeLimit = 45.f;   // degrees
  float eyeHeight = 1.6f;
  bool movementEnabled = true;
  bool lookEnabled = true;

  void SetWalkSpeed(float speed);
  bool IsWalking() const { return walking_; }
  bool IsGrounded() const { return grounded_; }
  bool IsSprinting() const { return sprinting_; }
  Vec3 Velocity() const { return velocity_; }
  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }
  void SetLook(float yawDegrees, float pitchDegrees);
  Camera* GetCamera() const;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  const char* TypeName() const override { return "FirstPersonController"; }

 private:
  Vec3 Move(const Vec3& position, const Vec3& delta);
  // Standing still on the ground: Move's answer for `start`, or none when the world under the
  // feet changed since it was asked (or anything else it depends on).
  bool StandStill(const Vec3& start, Vec3& end);

  // The last stand-still answer and what it depended on.
  // Where it stood and with what capsule: the same again, with the same world around, gives
  // the same answer.
  struct StandingAt {
    Vec3 start{0.f};
    float radius = 0.f, height = 0.f, stepOffset = 0.f, slopeLimit = 0.f;
    bool operator==(const StandingAt&) const = default;
  };
  struct Standing {
    bool valid = false;
    StandingAt at;
    Vec3 end{0.f};
    bool grounded = false;
    std::vector<PhysicsWorld::BoxEntry> world;
  };
  Standing standing_;
  std::vector<PhysicsWorld::BoxEntry> scratch_;

  Vec3 velocity_{0.f};
  float yaw_ = 0.f;
  float pitch_ = 0.f;
  bool grounded_ = false;
  bool walking_ = false;
  bool sprinting_ = false;
  bool jumpQueued_ = false;
  Ref<Camera> camera_;
};

}  // namespace engine
