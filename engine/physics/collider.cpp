/*
 * Turns the sizes, radii and meshes set on colliders into Bullet collision shapes, and boxes and
 * meshes also into plain triangle lists. A setter checks its input where bad values are possible,
 * stores it and calls Changed(), which marks the collider's physics record dirty if it has one.
 * Refused input is logged and leaves the old value in place. CreateShape() takes the scale as an
 * argument and puts it into the shape's dimensions, while AppendTriangles() goes through the
 * node's transform instead, so the two paths must be kept in agreement.
 */
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"

namespace engine {
namespace {

std::string Text(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Compares magnitudes, so a mirrored axis counts by its size: -2 and 1 give 2.
float MaxAbs(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

// Bullet keeps a box's margin inside its extents; small boxes need a smaller one.
std::unique_ptr<btCollisionShape> MakeBox(const Vec3& half) {
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  const float smallest = std::min({half.x, half.y, half.z});
  // The margin is a fifth of the smallest half extent, within limits: a half extent of 0.1 gives
  // 0.02, and anything from 0.2 up gives 0.04.
  box->setMargin(std::clamp(smallest * 0.2f, 0.001f, 0.04f));
  return box;
}

// A triangle mesh shape that owns its (copied) triangles.
class OwnedMeshShape : public btBvhTriangleMeshShape {
 public:
  // The base class is initialised before mesh_, so mesh.get() is read while the parameter still
  // owns the triangles. Bullet's shape keeps only a pointer to them, hence the member that holds
  // them as long as the shape lives.
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
      : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

// ---- Collider -----------------------------------------------------------------------------

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  Changed();
}

void Collider::SetCenter(const Vec3& center) {
  if (!CheckFinite(center, "center")) return;
  center_ = center;
  Changed();
}

// Null also when the collider has no physics record.
Rigidbody* Collider::AttachedRigidbody() const {
  return record_ ? record_->rigidbody : nullptr;
}

void Collider::OnEnable() {
  PhysicsWorld::Get().Attach(this);
}

void Collider::OnDisable() {
  // Uses Find() and copes with null, since there may be no physics world left to detach from.
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Detach(this);
}

void Collider::Changed() {
  // Without a record the setter's new value is just stored; there is nothing to mark.
  if (!record_) return;
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->MarkDirty(record_);
}

bool Collider::CheckFinite(const Vec3& v, const char* what) const {
  if (IsFinite(v)) return true;
  Log::Warning(std::string(TypeName()) + " on '" + Name() + "': refused non-finite " + what + " " + Text(v));
  return false;
}

bool Collider::CheckFinite(float v, const char* what) const {
  if (std::isfinite(v)) return true;
  Log::Warning(std::string(TypeName()) + " on '" + Name() + "': refused non-finite " + what + " " +
               std::to_string(v));
  return false;
}

// ---- BoxCollider --------------------------------------------------------------------------

void BoxCollider::SetSize(const Vec3& size) {
  // This must come before the sign test: a NaN compares false with 0 and would pass it.
  if (!CheckFinite(size, "size")) return;
  if (size.x < 0.f || size.y < 0.f || size.z < 0.f) {
    Log::Warning("BoxCollider on '" + Name() + "': refused negative size " + Text(size));
    return;
  }
  size_ = size;
  Changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
  // Bullet takes half extents. The floor of 0.001 keeps a box with a zero size from becoming a
  // degenerate shape.
  return MakeBox(glm::max(size_ * scale * 0.5f, Vec3(0.001f)));
}

// Appends 24 vertices and 36 indices, four corners and two triangles for each face. Corners are
// not shared between faces.
void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Node& n = node();
  // Each face as a quad around its outward normal; winding is fixed up so that the
  // triangle normal (v1 - v0) x (v2 - v0) points outwards.
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      Vec3 normal(0.f);
      normal[axis] = static_cast<float>(sign);
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vec3 corners[4];
      const float us[4] = {-1.f, 1.f, 1.f, -1.f}, vs[4] = {-1.f, -1.f, 1.f, 1.f};
      for (int k = 0; k < 4; ++k) {
        Vec3 c(0.f);
        c[axis] = static_cast<float>(sign);
        c[u] = us[k];
        c[v] = vs[k];
        corners[k] = c;
      }
      // With u and v following axis in cyclic order, the corners wind towards the positive axis.
      // For axis 0 the cross product is (4, 0, 0) for both signs, so only the sign -1 face is
      // turned round. The test uses the unit cube, so a zero size doesn't affect it.
      if (glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) < 0.f) {
        std::swap(corners[1], corners[3]);
      }
      const int base = static_cast<int>(vertices.size());
      for (const Vec3& c : corners) vertices.push_back(n.TransformPoint(Center() + c * size_ * 0.5f));
      for (int t : {0, 1, 2, 0, 2, 3}) indices.push_back(base + t);
    }
  }
}

// ---- SphereCollider -----------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
  if (!CheckFinite(radius, "radius")) return;
  if (radius < 0.f) {
    Log::Warning("SphereCollider on '" + Name() + "': refused negative radius " + std::to_string(radius));
    return;
  }
  radius_ = radius;
  Changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
  // A sphere can't be stretched, so the largest scale component sets its radius: scale (1, 3, 2)
  // with radius 0.5 gives 1.5.
  const float s = std::max({scale.x, scale.y, scale.z});
  return std::make_unique<btSphereShape>(std::max(radius_ * s, 0.001f));
}

// ---- CapsuleCollider ----------------------------------------------------------------------

void CapsuleCollider::SetRadius(float radius) {
  if (!CheckFinite(radius, "radius")) return;
  if (radius < 0.f) {
    Log::Warning("CapsuleCollider on '" + Name() + "': refused negative radius " + std::to_string(radius));
    return;
  }
  radius_ = radius;
  Changed();
}

void CapsuleCollider::SetHeight(float height) {
  if (!CheckFinite(height, "height")) return;
  if (height < 0.f) {
    Log::Warning("CapsuleCollider on '" + Name() + "': refused negative height " + std::to_string(height));
    return;
  }
  height_ = height;
  Changed();
}

void CapsuleCollider::SetDirection(Axis axis) {
  direction_ = axis;
  Changed();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
  const int a = static_cast<int>(direction_);
  const float radialScale = MaxAbs(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  const float r = std::max(radius_ * radialScale, 0.001f);
  // height_ covers the whole capsule, but Bullet wants only the distance between the cap centres.
  // Radius 0.5 and height 2 at scale 1 give 1; height 0.6 would give -0.4 and is held at 0, which
  // leaves a sphere of radius 0.5.
  const float h = std::max(height_ * std::fabs(scale[a]) - 2.f * r, 0.f);
  return std::make_unique<btCapsuleShape>(r, h);
}

// btCapsuleShape lies along Y, so the other directions need a turn: -90 degrees about Z takes Y to
// X, and 90 degrees about X takes Y to Z.
Quat CapsuleCollider::ShapeRotation() const {
  switch (direction_) {
    case Axis::X:
      return AngleAxis(-90.f, Vec3(0.f, 0.f, 1.f));
    case Axis::Z:
      return AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
    default:
      return QuatIdentity();
  }
}

// ---- MeshCollider -------------------------------------------------------------------------

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  // All checks run before either list is replaced, so a refused mesh leaves the old one whole.
  // CreateShape() and AppendTriangles() index the vertices unchecked and rely on this. Empty lists
  // are accepted.
  for (const Vec3& v : vertices) {
    if (!CheckFinite(v, "mesh vertex")) return;
  }
  if (indices.size() % 3 != 0) {
    Log::Warning("MeshCollider on '" + Name() + "': index count " + std::to_string(indices.size()) +
                 " is not a multiple of 3");
    return;
  }
  for (int i : indices) {
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Warning("MeshCollider on '" + Name() + "': index " + std::to_string(i) + " out of range");
      return;
    }
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  Changed();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
  // A mesh without triangles still gets a shape, one that collides with nothing, rather than a
  // triangle mesh built over no data.
  if (indices_.empty()) return std::make_unique<btEmptyShape>();
  auto mesh = std::make_unique<btTriangleMesh>();
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    mesh->addTriangle(ToBt(vertices_[static_cast<size_t>(indices_[i])] * scale),
                      ToBt(vertices_[static_cast<size_t>(indices_[i + 1])] * scale),
                      ToBt(vertices_[static_cast<size_t>(indices_[i + 2])] * scale));
  }
  auto shape = std::make_unique<OwnedMeshShape>(std::move(mesh));
  shape->setMargin(0.f);
  return shape;
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Node& n = node();
  // Taken before the vertices are appended, so this mesh's indices are shifted past those already
  // there: after one box, index 0 becomes 24.
  const int base = static_cast<int>(vertices.size());
  for (const Vec3& v : vertices_) vertices.push_back(n.TransformPoint(Center() + v));
  for (int i : indices_) indices.push_back(base + i);
}

}  // namespace engine
