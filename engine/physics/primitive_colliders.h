/*
 * Three primitives that differ in the Bullet shape they build: the stored dimensions stay
 * unscaled, and CreateShape receives the scale as an argument and hands ownership of a new shape
 * to its caller.
 */
#pragma once
// Box, sphere and capsule colliders (sizes in the object's local units, scaled by its node).
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size);
  // Of these three colliders only the box overrides this; sphere and capsule keep whatever
  // Collider provides.
  void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  const char* TypeName() const override { return "BoxCollider"; }

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  Vec3 size_{1.f};
};

class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  const char* TypeName() const override { return "SphereCollider"; }

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // Total height including both caps (at least 2 * radius).
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return direction_; }
  void SetDirection(Axis axis);
  const char* TypeName() const override { return "CapsuleCollider"; }

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  // Overridden only here, since the capsule's long axis is selectable through direction_.
  Quat ShapeRotation() const override;
  float radius_ = 0.5f;
  // Includes the caps: the defaults leave 2 - 2 * 0.5 = 1 unit of straight section between the cap
  // centres.
  float height_ = 2.f;
  Axis direction_ = Axis::Y;
};

}  // namespace engine
