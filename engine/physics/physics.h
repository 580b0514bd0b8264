#pragma once
// Scene queries and world settings of the current engine's physics world.
#include <optional>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Physics {
 public:
  // Closest hit along the ray. A zero or non-finite direction gives no hit (with a warning
  // for non-finite input).
  static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance = 1e5f,
                                           uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                           bool ignoreTriggers = false);
  // Every collider overlapping the box (exact test, touching within the collision margin does
  // not count), one entry per collider, in collider creation order.
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& rotation = QuatIdentity(),
                                           uint32_t layerMask = LayerMask::kEverything,
                                           bool ignoreTriggers = false);

  static Vec3 Gravity();
  static void SetGravity(const Vec3& gravity);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
