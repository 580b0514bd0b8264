/*
 * Keeps an object's active state, components and owning scene in step with the hierarchy.
 * SetActive changes the object's own flag; RefreshActive then works out the effective state,
 * passes it to the engine for each component and carries it down the subtree. MoveToScene walks
 * the same tree to hand over ownership.
 */
#include "engine/core/scene_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), node_(this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("Layer " + std::to_string(layer) + " out of range 0-31 on '" + name_ + "'");
    return;
  }
  if (layer_ != layer) layerChanges_.fetch_add(1, std::memory_order_relaxed);
  layer_ = layer;
}

SceneObject* SceneObject::Parent() const {
  Node* p = node_.Parent();
  return p ? p->Object() : nullptr;
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (SceneObject* p = Parent(); p; p = p->Parent()) path = p->name_ + "/" + path;
  return path;
}

SceneObject* SceneObject::FindChild(const std::string& path) const {
  Node* n = node_.Find(path);
  return n ? n->Object() : nullptr;
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, uint8_t hooks) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->hooks_ = hooks;
  components_.push_back(std::move(c));
  // Told last, when the component is already owned and has its object and hook mask.
  if (auto* e = Engine::CurrentOrNull()) e->OnComponentAttached(raw);
  return raw;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  SceneObject* p = Parent();
  // A root has no parent to hold it back, so it is treated as having an active one.
  RefreshActive(p ? p->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroying_;
  // Children depend on this value alone, so an unchanged one ends the walk. Activating a child of
  // an inactive parent changes only activeSelf_.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine* e = Engine::CurrentOrNull();
  // Components may add components or objects from their hooks; walk a snapshot.
  std::vector<Component*> snapshot;
  snapshot.reserve(components_.size());
  for (auto& c : components_) snapshot.push_back(c.get());
  for (Component* c : snapshot) {
    if (!e) continue;
    if (now) {
      e->ActivateComponent(c);
    } else {
      e->DeactivateComponent(c, true);
    }
  }
  // Copied after the hooks above have run, so children they added are included and later changes
  // do not disturb the loop.
  std::vector<Node*> children = node_.Children();
  for (Node* child : children) child->Object()->RefreshActive(now);
}

void SceneObject::MoveToScene(Scene* target) {
  if (!target || target == scene_) return;
  // Release has to run while scene_ still names the old scene; owned keeps the object alive in
  // between.
  auto owned = scene_->Release(this);
  scene_ = target;
  target->Adopt(std::move(owned));
  for (Node* child : node_.Children()) child->Object()->MoveToScene(target);
}

}  // namespace engine
