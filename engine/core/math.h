#pragma once
// Math conventions: Y up, right-handed, forward = -Z, right = +X. Euler angles are in
// degrees, applied yaw-pitch-roll (q = qY * qX * qZ), and reported in 0..360.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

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

}  // namespace engine
