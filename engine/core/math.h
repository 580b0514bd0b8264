#pragma once
// Math conventions: Y up, right-handed, forward = -Z, right = +X. Euler angles are in
// degrees, applied yaw-pitch-roll (q = qY * qX * qZ), and reported in 0..360.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.f, 0.f, -1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};

inline Quat QuatIdentity() { return Quat(1.f, 0.f, 0.f, 0.f); }
Quat FromEuler(const Vec3& degrees);
// Degrees in 0..360 for each axis.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
float Angle(const Quat& a, const Quat& b);  // degrees
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
// Wraps degrees into 0..360.
float Repeat360(float degrees);
// The yaw (degrees about +Y, -180..180) that turns forward (-Z) towards `direction`, as in a
// node's Euler angles: (0,0,-1) is 0, (-1,0,0) is 90, (1,0,0) is -90. Only x and z count.
inline float YawDegrees(const Vec3& direction) {
  return glm::degrees(std::atan2(-direction.x, -direction.z));
}
// The pitch (degrees, up positive) of a unit `direction`.
inline float PitchDegrees(const Vec3& direction) {
  return glm::degrees(std::asin(std::clamp(direction.y, -1.f, 1.f)));
}

// True when `d` is a finite number a float can hold (1e300 is not; 1e-300 is, as 0). Values
// from outside are converted with this before any range check, so the check sees the float
// the game will use.
inline bool FitsFloat(double d) {
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace engine
