/*
 * Keeps a tree of transforms in which each node stores local position, rotation and scale and
 * derives its world matrix on demand. Setters mark the node and its subtree dirty; the next
 * LocalToWorld rebuilds the matrix, asking the parent for its own first. Reparenting also keeps
 * child lists, scene roots, the owner's scene and its active state in step.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

void Node::MarkDirty() {
  dirty_ = true;
  // Counted on every call, even if already dirty, and for descendants too, so a move of an
  // ancestor also changes a node's version.
  ++worldVersion_;
  for (Node* c : children_) c->MarkDirty();
}

const Mat4& Node::LocalToWorld() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.f), localScale_);
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

void Node::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Node::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Node::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

Vec3 Node::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Node::Rotation() const {
  Quat q = localRotation_;
  // Multiplies the rotations up the chain instead of reading the world matrix, whose axes also
  // carry scale.
  for (Node* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return glm::normalize(q);
}

Vec3 Node::LossyScale() const {
  Vec3 s = localScale_;
  for (Node* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Node::SetPosition(const Vec3& p) {
  if (parent_) {
    SetLocalPosition(Vec3(parent_->WorldToLocal() * Vec4(p, 1.f)));
  } else {
    SetLocalPosition(p);
  }
}

void Node::SetRotation(const Quat& q) {
  if (parent_) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
  } else {
    SetLocalRotation(q);
  }
}

void Node::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetRotation(q);
  SetPosition(p);
}

void Node::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - Position();
  // A target at the node's own position gives no direction, so the rotation stays.
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, up));
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

// "a/b" takes the first live child named a, then its child b. There is no backtracking: if that a
// has no b, the result is null even when a second a has one.
Node* Node::Find(const std::string& path) const {
  const Node* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Node* next = nullptr;
    for (Node* c : cur->children_) {
      if (c->owner_->Name() == part && !c->owner_->IsDestroying()) {
        next = c;
        break;
      }
    }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(cur);
}

void Node::DetachFromParent() {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
  } else if (owner_->GetScene()) {
    owner_->GetScene()->RemoveRoot(owner_);
  }
}

void Node::SetParent(Node* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // World values must be read before the detach, while the old parent chain still shapes them.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  bool wasActive = owner_->ActiveInHierarchy();
  DetachFromParent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    // Objects follow their parent's scene.
    Scene* target = parent->owner_->GetScene();
    if (target != owner_->GetScene()) owner_->MoveToScene(target);
  } else {
    owner_->GetScene()->AddRoot(owner_);
  }
  if (keepWorld) {
    if (parent) {
      Vec3 ps = parent->LossyScale();
      // A world scale of 6 under a parent scale of 2 gives 3; on an axis where the parent's scale
      // is 0, the world value is kept to avoid dividing by zero.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z);
      localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * wr);
      localPosition_ = Vec3(parent->WorldToLocal() * Vec4(wp, 1.f));
    } else {
      localScale_ = ws;
      localRotation_ = wr;
      localPosition_ = wp;
    }
  }
  // Needed without keepWorld too: unchanged local values under a new parent give a new world
  // matrix.
  MarkDirty();
  bool parentActive = parent ? parent->owner_->ActiveInHierarchy() : true;
  // Refreshes only on a real change, such as an active object moved under an inactive parent.
  if (wasActive != (parentActive && owner_->ActiveSelf())) owner_->RefreshActive(parentActive);
}

int Node::SiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = owner_->GetScene()->Roots();
  auto it = std::find(roots.begin(), roots.end(), owner_);
  return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void Node::SetSiblingIndex(int index) {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the erase, so the index counts the other siblings: among four children it ends
    // in 0 to 3, and 3 means last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
  } else {
    Scene* s = owner_->GetScene();
    s->RemoveRoot(owner_);
    s->AddRoot(owner_, index);
  }
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
