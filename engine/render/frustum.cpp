/*
 * Culls boxes against a view volume: TransformAabb brings a mesh's local box into world space, and
 * Frustum tests it against six planes taken from a view-projection matrix.
 */
#include "engine/render/frustum.h"

#include <cmath>

namespace engine {

Aabb TransformAabb(const Vec3& localMin, const Vec3& localMax, const Mat4& m) {
  // Centre moved by the whole matrix; half extents by its absolute rotation-scale part.
  const Vec3 c = (localMin + localMax) * 0.5f, e = (localMax - localMin) * 0.5f;
  const Vec3 wc = Vec3(m * Vec4(c, 1.f));
  Vec3 we(0.f);
  // A cube with half extents 0.5 turned 45 degrees about Y gets 0.707 in x and z.
  for (int col = 0; col < 3; ++col) we += glm::abs(Vec3(m[col])) * e[col];
  return {wc - we, wc + we};
}

Frustum Frustum::FromMatrix(const Mat4& vp) {
  Frustum f;
  // glm indexes columns first, so a row is gathered across all four.
  const Vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
  const Vec4 r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
  const Vec4 r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
  const Vec4 r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
  const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(Vec3(planes[i]));
    // The guard avoids dividing by zero for a degenerate matrix.
    f.planes_[i] = len > 0.f ? planes[i] / len : planes[i];
  }
  return f;
}

bool Frustum::Intersects(const Aabb& box) const {
  const Vec3 c = box.Center(), e = box.Extents();
  for (const Vec4& p : planes_) {
    const Vec3 n(p);
    // The box's half-width along the plane's normal.
    const float reach = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
    if (glm::dot(n, c) + p.w < -reach) return false;
  }
  return true;
}

float DistanceTo(const Aabb& box, const Vec3& p) {
  const Vec3 q = glm::clamp(p, box.min, box.max);
  return glm::length(p - q);
}

}  // namespace engine
