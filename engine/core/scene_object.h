/*
 * Joins a Node, owned components and active flags into one scene entry, with typed lookups over
 * the components. AddComponent constructs a component, works out at compile time which hooks its
 * type overrides, and gives both to Attach. The lookups use dynamic_cast, so asking for a base
 * class also finds derived components, and they pass over components being destroyed. The
 * Component lookups at the end forward to the owner and are defined here because they need
 * SceneObject to be complete.
 */
#pragma once
// SceneObject: a named thing in a scene with a Node and owned components.
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace engine {

class Scene;

class SceneObject : public Object {
 public:
  // Stores the scene but does not enter the object in its lists; Scene::CreateObject does that.
  explicit SceneObject(std::string name, Scene* scene);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  // Counts every layer change of any object, so that a watcher (the physics world) can tell
  // that none happened without looking at each object.
  static uint64_t LayerChanges() { return layerChanges_.load(std::memory_order_relaxed); }
  // Id set by the scene builder for objects whose saved keys must match across runs.
  const std::string& StableId() const { return stableId_; }
  void SetStableId(std::string id) { stableId_ = std::move(id); }

  Node& node() { return node_; }
  const Node& node() const { return node_; }
  Scene* GetScene() const { return scene_; }
  SceneObject* Parent() const;
  // Path from the root, "Canvas/HUD/Cash".
  std::string Path() const;

  bool ActiveSelf() const { return activeSelf_; }
  // A cached value that combines the object's own flag with its parent's state; RefreshActive
  // updates it.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroying() const { return destroying_; }
  // Where it stands in its scene's creation order (smaller = made earlier).
  size_t SceneOrder() const { return sceneIndex_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // The first match in the order of attachment, or null when there is none.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // The search includes this object itself, before its children.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Starts at this object too, and ignores whether the objects on the way up are active.
  template <class T>
  T* GetComponentInParent() const;
  // Unlike the lookups, this list can include components that are being destroyed.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Children by name (direct) or by path "a/b".
  SceneObject* FindChild(const std::string& path) const;

 private:
  friend class Engine;
  friend class Scene;
  friend class Node;
  friend class SceneManager;
  Component* Attach(std::unique_ptr<Component> c, uint8_t hooks);
  void RefreshActive(bool parentActive);
  void MoveToScene(Scene* target);

  std::string name_;
  std::string tag_ = "Untagged";
  std::string stableId_;
  int layer_ = 0;
  // Relaxed order is enough for a counter, but it does not make the layer_ write itself visible to
  // another thread.
  static inline std::atomic<uint64_t> layerChanges_{0};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  // Not owning: the scene owns the object, and MoveToScene changes this pointer.
  Scene* scene_;
  size_t sceneIndex_ = 0;  // slot in the scene's creation-order list
  // Parent and child nodes store its address, so those links hold only while this object lives.
  Node node_;
  std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
// When T only inherits a hook from Component, &T::Update has the type void (Component::*)(); an
// override gives it another class in that type. A type that overrides Update and OnPointerUp gets
// 2 | 8 = 10. The hooks must be accessible here and not overloaded in T, or taking their address
// does not compile.
template <class T>
constexpr uint8_t HookMask() {
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= 1;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= 2;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= 4;
  // The three pointer hooks share one bit, which says only that at least one of them is
  // overridden.
  if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)()> ||
                !std::is_same_v<decltype(&T::OnPointerUp), void (Component::*)()> ||
                !std::is_same_v<decltype(&T::OnPointerClick), void (Component::*)()>)
    m |= 8;
  return m;
}
}  // namespace detail

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  // T's constructor runs before Attach sets object_, so it cannot use the owner or the lookups
  // that go through it.
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  // Taken before the move empties c, and keeps the type T that the component list does not.
  T* raw = c.get();
  Attach(std::move(c), detail::HookMask<T>());
  return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (auto& c : components_) {
    if (c->IsDestroying()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_) {
    if (c->IsDestroying()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object hides its whole subtree from the search, since its children are inactive
  // with it.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  // Depth first: with children B and C, everything under B is searched before C.
  for (Node* child : node_.Children()) {
    if (T* t = child->Object()->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Node* child : node_.Children()) {
    // Each call returns its own list, appended here, so the result has parents ahead of their
    // children and siblings in order.
    for (T* t : child->Object()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->Parent()) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  // Valid only after Attach has set object_.
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}

}  // namespace engine
