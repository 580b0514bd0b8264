#pragma once
// Scenes own their objects. SceneManager loads scenes by name through registered builder
// functions; objects marked DontDestroyOnLoad move to a persistent scene that is never
// unloaded.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  // Creates an object in this scene (or in the parent's scene when a parent is given).
  SceneObject* CreateObject(const std::string& name, Node* parent = nullptr);
  SceneObject* CreateObject(const std::string& name, SceneObject* parent) {
    return CreateObject(name, parent ? &parent->node() : nullptr);
  }

  // Root objects in hierarchy order.
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // All live objects in creation order (skips those being destroyed).
  std::vector<SceneObject*> Objects() const;
  size_t ObjectCount() const;

  // By root-relative path "Canvas/HUD/Cash", or by bare name anywhere (first in
  // creation order). Inactive objects are found too.
  SceneObject* Find(const std::string& pathOrName) const;
  SceneObject* FindWithTag(const std::string& tag) const;

 private:
  friend class SceneObject;
  friend class SceneManager;
  friend class Engine;
  friend class Node;
  void Adopt(std::unique_ptr<SceneObject> obj);
  std::unique_ptr<SceneObject> Release(SceneObject* obj, bool removeRoot = true);
  void AddRoot(SceneObject* obj, int index = -1);
  void RemoveRoot(SceneObject* obj);
  void Compact();

  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order, null = removed
  std::vector<SceneObject*> roots_;
  size_t holes_ = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void Register(const std::string& name, SceneBuilder builder);
  bool IsRegistered(const std::string& name) const;
  std::vector<std::string> RegisteredNames() const;

  // Loads by name. Inside a frame the load happens at the end of that frame; outside a
  // frame it happens at once. Unknown names log an error and return false.
  bool Load(const std::string& name);
  Scene& Active() { return *active_; }
  Scene& Persistent() { return *persistent_; }
  const std::string& ActiveName() const { return active_->Name(); }
  bool LoadPending() const { return !pending_.empty(); }
  // While a scope is open, loads wait until the outermost scope closes (or, inside a frame,
  // until the frame ends), so a callback that loads a scene cannot destroy the objects the
  // caller is still walking (pointer routing, event invokes).
  void BeginDeferLoads() { ++deferLoads_; }
  void EndDeferLoads();

  // Moves a root object (and its subtree) into the persistent scene.
  void DontDestroyOnLoad(SceneObject* obj);

  // Search both the active and the persistent scene.
  SceneObject* Find(const std::string& pathOrName) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

 private:
  friend class Engine;
  void LoadNow(const std::string& name);
  void ApplyPending();
  std::vector<Scene*> Scenes() const { return {active_.get(), persistent_.get()}; }

  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pending_;
  int deferLoads_ = 0;
};

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
  for (Scene* s : Scenes()) {
    for (SceneObject* o : s->Objects()) {
      if (!includeInactive && !o->ActiveInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Scene* s : Scenes()) {
    for (SceneObject* o : s->Objects()) {
      if (!includeInactive && !o->ActiveInHierarchy()) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
  }
  return out;
}

}  // namespace engine
