#pragma once
// Static triangle mesh for level geometry. Only valid without a Rigidbody (a mesh on a body
// is ignored with a warning: Bullet cannot simulate concave dynamic meshes well).
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  // Vertices in the object's local space; three indices per triangle.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  const std::vector<Vec3>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }

  void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  bool IsMesh() const override { return true; }
  const char* TypeName() const override { return "MeshCollider"; }

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;

  std::vector<Vec3> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
