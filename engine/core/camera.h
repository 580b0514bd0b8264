#pragma once
// Camera: a perspective view from its object's node (looking down local -Z). The first
// enabled camera tagged "MainCamera" (or else the first enabled one) is Camera::Main().
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, -1.f};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500.f;
  Vec4 clearColor{0.55f, 0.68f, 0.82f, 1.f};
  int depth = 0;  // cameras draw in increasing depth order

  static Camera* Main();

  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;
  Vec3 Position() const;
  // Screen points are in pixels with (0,0) at the bottom left (y up), like viewport points
  // scaled by Screen::Width/Height.
  Ray ScreenPointToRay(const Vec2& screenPoint) const;
  Ray ViewportPointToRay(const Vec2& viewportPoint) const;
  // x, y in pixels (bottom left origin), z = distance in front of the camera (negative
  // behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  Mat4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Camera"; }
};

}  // namespace engine
