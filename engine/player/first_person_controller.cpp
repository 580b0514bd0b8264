/*
 * Turns input into motion of a kinematic capsule. Update runs per frame, turning the view and
 * remembering jump presses; FixedUpdate runs per physics step, building the velocity and asking
 * StandStill or Move for the new feet position. Move sweeps the capsule up, sideways and down, and
 * decides grounded_, which the next step uses to choose between jumping, standing and falling.
 * StandStill reuses Move's last answer while nothing around a resting capsule changes.
 */
#include "engine/player/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {
constexpr float kSkin = 0.01f;  // gap kept to every surface so sweeps never start inside one
}

void FirstPersonController::SetWalkSpeed(float speed) {
  // NaN or infinity would spread through the velocity into the node's position. A refused value
  // leaves the old speed in force.
  if (!std::isfinite(speed) || speed < 0.f) {
    Log::Warning("FirstPersonController on '" + Name() + "': refused walk speed " + std::to_string(speed));
    return;
  }
  walkSpeed = speed;
}

void FirstPersonController::SetLook(float yawDegrees, float pitchDegrees) {
  // The clamp below would let NaN through, so it is stopped here.
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  yaw_ = Repeat360(yawDegrees);
  pitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
  // Yaw turns the whole body and pitch only the camera, so looking up or down never tilts the
  // capsule.
  node().SetRotation(AngleAxis(yaw_, kUp));
  if (Camera* cam = camera_.Get()) cam->node().SetLocalRotation(AngleAxis(pitch_, kRight));
}

Camera* FirstPersonController::GetCamera() const {
  return camera_.Get();
}

void FirstPersonController::Awake() {
  SceneObject& o = Owner();
  auto* capsule = o.GetComponent<CapsuleCollider>();
  if (!capsule) capsule = o.AddComponent<CapsuleCollider>();
  capsule->SetRadius(radius);
  capsule->SetHeight(height);
  // Puts the capsule's bottom at the node: a height of 1.8 gives a centre at 0.9.
  capsule->SetCenter({0.f, height * 0.5f, 0.f});
  auto* rb = o.GetComponent<Rigidbody>();
  if (!rb) rb = o.AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Camera* cam = o.GetComponentInChildren<Camera>(true);
  if (!cam) {
    SceneObject* child = o.GetScene()->CreateObject("Camera", &o);
    child->SetTag("MainCamera");
    cam = child->AddComponent<Camera>();
  }
  cam->node().SetLocalPosition({0.f, eyeHeight, 0.f});
  camera_ = cam;
  // Keeps the heading the object was placed with. camera_ must be set before SetLook, which levels
  // the camera through it.
  yaw_ = node().EulerAngles().y;
  SetLook(yaw_, 0.f);
}

void FirstPersonController::Update() {
  // A press lasts one frame and a frame may pass without a physics step, so it is kept until
  // FixedUpdate uses it.
  if (movementEnabled && Input::GetButtonDown("Jump")) jumpQueued_ = true;
  if (!lookEnabled) return;
  const float dx = Input::GetAxis("Mouse X"), dy = Input::GetAxis("Mouse Y");
  if (dx == 0.f && dy == 0.f) return;
  SetLook(yaw_ - dx * lookSensitivity, pitch_ + dy * lookSensitivity);
}

void FirstPersonController::FixedUpdate() {
  const float dt = Time::FixedDeltaTime();
  Vec2 in(0.f);
  if (movementEnabled) in = Vec2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
  // Pressing two directions gives (1, 1), length 1.41, which would walk faster diagonally. Shorter
  // inputs keep their length, so a half-tilted stick walks slowly.
  if (glm::length(in) > 1.f) in = glm::normalize(in);
  sprinting_ = movementEnabled && Input::GetButton("Sprint");
  const float speed = walkSpeed * (sprinting_ ? sprintMultiplier : 1.f);
  const Quat yaw = AngleAxis(yaw_, kUp);
  const Vec3 wish = (yaw * kRight * in.x + yaw * kForward * in.y) * speed;
  velocity_.x = wish.x;
  velocity_.z = wish.z;
  if (grounded_ && jumpQueued_ && movementEnabled) {
    // Launch speed that peaks at jumpHeight: sqrt(2 * 20 * 1) is about 6.3 m/s with the defaults.
    velocity_.y = std::sqrt(2.f * gravity * jumpHeight);
    grounded_ = false;
  } else if (grounded_) {
    velocity_.y = 0.f;
  } else {
    velocity_.y -= gravity * dt;
  }
  // Dropped even when unused, so a press in mid-air does not fire on landing in a later step.
  jumpQueued_ = false;

  const Vec3 start = node().Position();
  Vec3 end;
  if (!StandStill(start, end)) end = Move(start, velocity_ * dt);
  const Vec3 moved = end - start;
  // Measured from the distance really covered, so pushing straight against a wall does not count
  // as walking.
  walking_ = grounded_ && glm::length(Vec2(moved.x, moved.z)) > 1e-4f;
  if (end != start) node().SetPosition(end);
}

bool FirstPersonController::StandStill(const Vec3& start, Vec3& end) {
  // Any motion or loss of ground discards the stored answer, and the caller runs a full Move.
  if (!grounded_ || velocity_ != Vec3(0.f)) {
    standing_.valid = false;
    return false;
  }
  // Move's reach when it stands: the cast down by the step height under the capsule, and the
  // short ray past a step's edge beside it.
  const float margin = 0.1f;
  // With the defaults the box reaches 0.5 sideways and 0.46 below the feet. If Move's casts are
  // made longer, this box must grow with them, or a change they would notice goes unseen here.
  const Vec3 lo = start - Vec3(radius + margin, stepOffset + kSkin + margin, radius + margin);
  const Vec3 hi = start + Vec3(radius + margin, height + margin, radius + margin);
  PhysicsWorld& physics = PhysicsWorld::Get();
  physics.SnapshotBox(lo, hi, LayerMask::kEverything, OwnerPtr(), scratch_);
  Standing& s = standing_;
  const StandingAt at{start, radius, height, stepOffset, slopeLimit};
  // Exact comparison on purpose: the answer is reused only for identical inputs and surroundings.
  if (s.valid && s.at == at && s.world == scratch_) {
    end = s.end;
    grounded_ = s.grounded;
    return true;
  }
  end = Move(start, Vec3(0.f));
  s.valid = true;
  s.at = at;
  s.end = end;
  s.grounded = grounded_;
  // Swapping instead of copying lets both vectors keep their storage for later steps.
  s.world.swap(scratch_);
  return true;
}

Vec3 FirstPersonController::Move(const Vec3& position, const Vec3& delta) {
  PhysicsWorld& physics = PhysicsWorld::Get();
  const SceneObject* self = OwnerPtr();
  const uint32_t mask = LayerMask::kEverything;
  Vec3 pos = position;
  auto cast = [&](const Vec3& p, const Vec3& dir, float dist) {
    // The cast takes the centres of the two end spheres: 0.4 and 1.4 above the feet with the
    // defaults.
    return physics.CapsuleCast(p + kUp * radius, p + kUp * (height - radius), radius, dir, dist, mask, self);
  };
  const bool wasGrounded = grounded_;
  Vec3 horizontal(delta.x, 0.f, delta.z);
  const bool movingSideways = glm::length(horizontal) > 1e-6f;

  // 1. Lift by the step height so low ledges are passed over.
  float lift = 0.f;
  if (wasGrounded && movingSideways && stepOffset > 0.f) {
    auto hit = cast(pos, kUp, stepOffset + kSkin);
    // Under a low ceiling the lift is cut short: a hit at 0.21 lifts by 0.20.
    lift = hit ? std::max(0.f, hit->distance - kSkin) : stepOffset;
    pos.y += lift;
  }

  // 2. Slide along whatever is in the way.
  for (int i = 0; i < 4 && glm::length(horizontal) > 1e-6f; ++i) {
    const float dist = glm::length(horizontal);
    const Vec3 dir = horizontal / dist;
    // Looks one skin further than the move, so a wall just beyond the end point still keeps its
    // gap.
    auto hit = cast(pos, dir, dist + kSkin);
    if (!hit) {
      pos += horizontal;
      break;
    }
    const float travel = std::max(0.f, hit->distance - kSkin);
    pos += dir * travel;
    // Flattened so that a slanted surface deflects the move sideways only; height is left to step
    // 3.
    Vec3 n(hit->normal.x, 0.f, hit->normal.z);
    if (glm::length(n) < 1e-4f) break;
    n = glm::normalize(n);
    Vec3 rest = dir * (dist - travel);
    // Removes the part heading into the wall and keeps the part along it. The next pass sweeps
    // that remainder, which handles corners.
    rest -= n * glm::dot(rest, n);
    horizontal = rest;
  }

  // 3. Vertical: rise, or come down by the lift plus the fall (plus a snap when walking so
  // steps and slopes downwards keep the feet on the ground).
  if (delta.y > 0.f) {
    auto hit = cast(pos, kUp, delta.y + kSkin);
    if (hit) {
      pos.y += std::max(0.f, hit->distance - kSkin);
      velocity_.y = 0.f;  // head hit the ceiling
    } else {
      pos.y += delta.y;
    }
    // Drop back what the step lift added.
    if (lift > 0.f) {
      auto down = cast(pos, -kUp, lift + kSkin);
      pos.y -= down ? std::max(0.f, down->distance - kSkin) : lift;
    }
    grounded_ = false;
    return pos;
  }
  const float fall = -delta.y;
  const float snap = wasGrounded ? stepOffset : 0.f;
  // Walking with a lift of 0.35 and no fall searches 0.70 down: back to the old level, then one
  // step lower. In the air there is no snap.
  const float reach = lift + fall + snap;
  auto hit = cast(pos, -kUp, reach + kSkin);
  // A slope limit of 45 degrees accepts normals with y of at least about 0.707.
  const float walkable = std::cos(glm::radians(slopeLimit));
  bool onGround = hit && hit->normal.y >= walkable;
  if (hit && !onGround) {
    // The round bottom resting on a step's edge reports a slanted normal; what counts is
    // the surface just past the edge.
    Vec3 side(hit->point.x - pos.x, 0.f, hit->point.z - pos.z);
    if (glm::length(side) > 1e-4f) side = glm::normalize(side);
    // Starts 0.05 above the contact and 0.02 beyond it, and reaches 0.05 below it, enough to find
    // the top of the step.
    auto ground = physics.Raycast(hit->point + side * 0.02f + kUp * 0.05f, -kUp, 0.1f, mask, true, self);
    onGround = ground && ground->normal.y >= walkable;
  }
  if (onGround) {
    pos.y -= std::max(0.f, hit->distance - kSkin);
    grounded_ = true;
    // Only a hit within the real descent stops the capsule here. One found in the snap range alone
    // is ignored, as snapping is for walkable ground.
    velocity_.y = 0.f;
  } else if (hit && hit->distance <= lift + fall + kSkin) {
    pos.y -= std::max(0.f, hit->distance - kSkin);  // on something too steep: not grounded
    grounded_ = false;
  } else {
    // Nothing in the way: the lift is undone and the fall applied, but not the snap, so walking
    // off a high ledge starts a fall.
    pos.y -= lift + fall;
    grounded_ = false;
  }
  return pos;
}

}  // namespace engine
