/*
 * Converts between Euler degrees, quaternions and look directions. FromEuler and ToEuler must keep
 * the same multiplication order, or angles no longer survive a round trip.
 */
#include "engine/core/math.h"

namespace engine {

Quat FromEuler(const Vec3& d) {
  Vec3 r = glm::radians(d);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

float Repeat360(float d) {
  float r = std::fmod(d, 360.f);
  if (r < 0.f) r += 360.f;
  // -0.00001 plus 360 rounds to 360 in a float; this turns it, and anything within 1e-4 below a
  // full turn, into 0.
  if (r >= 360.f - 1e-4f) r = 0.f;
  return r;
}

Vec3 ToEuler(const Quat& qIn) {
  // Inverse of q = qY*qX*qZ: the rotation matrix is Ry*Rx*Rz; pitch from m[2][1].
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row].
  float sinX = -m[2][1];
  // Rounding can push the value just past 1, where asin gives NaN.
  sinX = sinX > 1.f ? 1.f : (sinX < -1.f ? -1.f : sinX);
  float x = std::asin(sinX);
  float y, z;
  // 0.9999 is a pitch of about 89.2 degrees; beyond it both atan2 arguments shrink towards zero.
  if (std::fabs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return Vec3(Repeat360(glm::degrees(x)), Repeat360(glm::degrees(y)), Repeat360(glm::degrees(z)));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::length(forward) < 1e-6f) return QuatIdentity();
  Vec3 f = glm::normalize(forward);
  Vec3 u = up;
  // An up nearly parallel to forward would make the cross product below vanish, so another axis
  // steps in.
  if (std::fabs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::fabs(f.y) < 0.9f ? kUp : Vec3(0, 0, 1);
  // Columns: right, up, back (-forward), so that local -Z maps to forward.
  Vec3 back = -f;
  Vec3 right = glm::normalize(glm::cross(u, back));
  Vec3 realUp = glm::cross(back, right);
  glm::mat3 m(right, realUp, back);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation; the absolute value picks the shorter angle, 0 to 180.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = d > 1.f ? 1.f : d;
  return glm::degrees(2.f * std::acos(d));
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace engine
