#pragma once
// Collider base. Colliders on an object with a Rigidbody form that body's (compound) shape;
// colliders without one are static geometry. Triggers report overlaps and never push.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
namespace detail {
struct PhysicsObject;
}

class Collider : public Behaviour {
 public:
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space.
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Collider"; }

  // World-space triangles of static level geometry (navigation); none by default.
  virtual void AppendTriangles(std::vector<Vec3>& /*vertices*/, std::vector<int>& /*indices*/) const {}
  virtual bool IsMesh() const { return false; }

 protected:
  // Marks the body or static geometry for rebuilding before the next step or query.
  void Changed();
  bool CheckFinite(const Vec3& v, const char* what) const;
  bool CheckFinite(float v, const char* what) const;

 private:
  friend class PhysicsWorld;
  // For the physics world only: the shape at the given lossy scale, and the rotation of the
  // shape within the object (capsules along X/Z). Each collider kind overrides them.
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
  virtual Quat ShapeRotation() const { return QuatIdentity(); }

  bool isTrigger_ = false;
  Vec3 center_{0.f};
  detail::PhysicsObject* record_ = nullptr;
};

}  // namespace engine
