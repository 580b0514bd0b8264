#pragma once
// View-volume tests for culling: a frustum from any view-projection matrix (the camera's
// perspective or the light's orthographic box) and world-space bounding boxes of meshes.
#include "engine/core/math.h"

namespace engine {

struct Aabb {
  Vec3 min{0.f}, max{0.f};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
};

// The box around a local box moved by `m` (exact for the box's corners).
Aabb TransformAabb(const Vec3& localMin, const Vec3& localMax, const Mat4& m);

class Frustum {
 public:
  // The six planes of the clip volume of `viewProj` (OpenGL's -w..w depth range).
  static Frustum FromMatrix(const Mat4& viewProj);
  // False only when the box lies wholly outside one plane (conservative near the corners).
  bool Intersects(const Aabb& box) const;

 private:
  Vec4 planes_[6];  // xyz inward normal, w offset; normalised
};

// Distance from `p` to the nearest point of `box` (0 inside).
float DistanceTo(const Aabb& box, const Vec3& p);

}  // namespace engine
