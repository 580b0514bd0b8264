#pragma once
// Value types shared by the physics API: force modes, freeze flags, hits and contacts.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

enum class ForceMode {
  Force,           // newtons, applied over the next physics step: dv = F * dt / m
  Acceleration,    // m/s^2 over the next step, mass ignored
  Impulse,         // N*s, at once: dv = I / m
  VelocityChange,  // m/s, at once, mass ignored
};

// Per-axis freezes (world axes), combinable with |.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Raw pointers in these structs are valid for the duration of the call that produced them.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the hit collider's body, null for static geometry
  Vec3 point{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  float distance = 0.f;
  SceneObject* Object() const;
};

struct ContactPoint {
  Vec3 point{0.f};
  Vec3 normal{0.f, 1.f, 0.f};  // points from the other collider towards this one
  float separation = 0.f;      // negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Exit receive: always about the other side of the contact.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  SceneObject* object = nullptr;
  std::vector<ContactPoint> contacts;  // empty on exit
  Vec3 relativeVelocity{0.f};          // this side's velocity minus the other's, at the event
};

}  // namespace engine
