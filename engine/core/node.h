#pragma once
// Node: the position of a scene object in the hierarchy and in space. Embedded in its
// SceneObject (one each). Sibling order is also the UI draw order.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Node {
 public:
  explicit Node(SceneObject* owner) : owner_(owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  SceneObject* Object() const { return owner_; }
  Node* Parent() const { return parent_; }
  const std::vector<Node*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Node* Child(int i) const { return children_.at(static_cast<size_t>(i)); }
  Node* Find(const std::string& path) const;  // "a/b/c" by child names
  Node* Root();
  bool IsChildOf(const Node* ancestor) const;

  // keepWorld: the world pose is kept (local values recomputed); otherwise local stays.
  void SetParent(Node* parent, bool keepWorld = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(FromEuler(degrees)); }

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1.f)); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1.f)); }
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  void LookAt(const Vec3& worldTarget, const Vec3& up = kUp);
  void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
  void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * FromEuler(eulerDegrees)); }

  // Bumped whenever this node's world transform may have changed (own or an ancestor's).
  uint64_t WorldVersion() const { return worldVersion_; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  void MarkDirty();
  void DetachFromParent();

  SceneObject* owner_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  Vec3 localPosition_{0.f};
  Quat localRotation_ = QuatIdentity();
  Vec3 localScale_{1.f};
  mutable Mat4 world_{1.f};
  mutable bool dirty_ = true;
  uint64_t worldVersion_ = 1;
};

}  // namespace engine
