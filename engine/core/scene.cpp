/*
 * Creates, finds and releases the objects a scene owns, and swaps the active scene for a newly
 * built one. objects_ holds ownership, roots_ only points at some of the same objects, and each
 * object's sceneIndex_ gives its place in objects_. Release leaves a null hole so the other
 * indices stay right until Compact closes the gaps. A load request either reaches LoadNow at once
 * or waits in pending_ for ApplyPending.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

Scene::~Scene() {
  // Children before parents is not required: objects hold no owning links to each other.
  roots_.clear();
  objects_.clear();
}

SceneObject* Scene::CreateObject(const std::string& name, Node* parent) {
  // The parent's scene wins over this one, so a child is owned by the scene its parent is in.
  Scene* target = parent ? parent->Object()->GetScene() : this;
  auto obj = std::make_unique<SceneObject>(name, target);
  SceneObject* raw = obj.get();
  raw->sceneIndex_ = target->objects_.size();
  target->objects_.push_back(std::move(obj));
  if (parent) {
    raw->node_.parent_ = parent;
    parent->children_.push_back(&raw->node_);
    // No hooks have to run for an inactive parent, since the new object has no components yet.
    raw->activeInHierarchy_ = parent->Object()->ActiveInHierarchy();
  } else {
    target->roots_.push_back(raw);
  }
  return raw;
}

std::vector<SceneObject*> Scene::Objects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_) {
    if (o && !o->IsDestroying()) out.push_back(o.get());
  }
  return out;
}

// Unlike Objects(), this still counts objects marked as destroying until they are released.
size_t Scene::ObjectCount() const { return objects_.size() - holes_; }

SceneObject* Scene::Find(const std::string& pathOrName) const {
  if (pathOrName.find('/') != std::string::npos) {
    size_t slash = pathOrName.find('/');
    std::string head = pathOrName.substr(0, slash);
    for (SceneObject* r : roots_) {
      if (r->Name() == head && !r->IsDestroying()) {
        // A match on the root's name alone does not end the search: a later root of the same name
        // may hold the rest of the path.
        if (SceneObject* f = r->FindChild(pathOrName.substr(slash + 1))) return f;
      }
    }
    return nullptr;
  }
  for (auto& o : objects_) {
    if (o && !o->IsDestroying() && o->Name() == pathOrName) return o.get();
  }
  return nullptr;
}

// Skips inactive objects, which Find does not.
SceneObject* Scene::FindWithTag(const std::string& tag) const {
  for (auto& o : objects_) {
    if (o && !o->IsDestroying() && o->ActiveInHierarchy() && o->CompareTag(tag)) return o.get();
  }
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<SceneObject> obj) {
  SceneObject* raw = obj.get();
  raw->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  // An object that moves along with its parent keeps its parent link and must not be listed as a
  // root.
  if (!raw->node_.Parent()) roots_.push_back(raw);
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* obj, bool removeRoot) {
  size_t i = obj->sceneIndex_;
  // Returns null for an object that is not at its recorded index, such as one already released.
  if (i >= objects_.size() || objects_[i].get() != obj) return nullptr;
  if (removeRoot) RemoveRoot(obj);
  ++holes_;
  return std::move(objects_[i]);
}

void Scene::AddRoot(SceneObject* obj, int index) {
  if (index < 0 || index >= static_cast<int>(roots_.size())) {
    roots_.push_back(obj);
  } else {
    roots_.insert(roots_.begin() + index, obj);
  }
}

void Scene::RemoveRoot(SceneObject* obj) {
  // A root therefore has to be removed before its parent link is set, or it would stay listed.
  if (obj->node_.Parent()) return;
  // Teardown removes roots from the back; search from there.
  auto it = std::find(roots_.rbegin(), roots_.rend(), obj);
  // base() points one past the element a reverse iterator names, so step once more first: for a
  // match at index 1, base() goes from 2 to 1.
  if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void Scene::Compact() {
  if (holes_ == 0) return;
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  // Erasing shifts later objects down: in [A, null, C], C moves from index 2 to 1.
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
  holes_ = 0;
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) const { return builders_.count(name) > 0; }

std::vector<std::string> SceneManager::RegisteredNames() const {
  std::vector<std::string> out;
  for (auto& [n, b] : builders_) out.push_back(n);
  return out;
}

bool SceneManager::Load(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  Engine* e = Engine::CurrentOrNull();
  if ((e && e->InFrame()) || deferLoads_ > 0) {
    // A later request overwrites an earlier one, so only the last name asked for is loaded.
    pending_ = name;
  } else {
    LoadNow(name);
  }
  return true;
}

void SceneManager::EndDeferLoads() {
  if (deferLoads_ > 0) --deferLoads_;
  if (deferLoads_ > 0) return;
  Engine* e = Engine::CurrentOrNull();
  if (!(e && e->InFrame())) ApplyPending();
}

void SceneManager::ApplyPending() {
  if (pending_.empty()) return;
  // Taken out before loading, so that a load requested while the new scene is being built can be
  // stored without being wiped afterwards.
  std::string name = std::move(pending_);
  pending_.clear();
  LoadNow(name);
}

void SceneManager::LoadNow(const std::string& name) {
  Engine* e = Engine::CurrentOrNull();
  if (e) {
    e->NotifySceneUnloading(*active_);
    // Tear down the old scene: every object gets OnDisable/OnDestroy, then it is freed.
    // OnDisable/OnDestroy may create objects in the dying scene; sweep until it is empty.
    for (int pass = 0; pass < 8 && !active_->Roots().empty(); ++pass) {
      // Walk a copy, because roots leave the scene's list as they are destroyed.
      std::vector<SceneObject*> roots = active_->Roots();
      for (auto it = roots.rbegin(); it != roots.rend(); ++it) e->DestroyNow(*it);
    }
  }
  // Whatever is left after eight passes is freed here with the old scene, so hooks that keep
  // creating objects cannot hold up the load forever.
  active_ = std::make_unique<Scene>(name);
  if (e) e->BeginDeferAwake();
  builders_.at(name)(*active_);
  if (e) {
    e->EndDeferAwake();
    e->NotifySceneLoaded(*active_);
  }
}

void SceneManager::DontDestroyOnLoad(SceneObject* obj) {
  if (!obj) return;
  // Moving changes the owning scene but not the parent link, so a moved child would stay tied to a
  // parent in a scene that gets unloaded.
  if (obj->Parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects ('" + obj->Name() + "')");
    return;
  }
  if (obj->GetScene() == persistent_.get()) return;
  obj->MoveToScene(persistent_.get());
}

// The active scene comes first, so it wins when both scenes have a match.
SceneObject* SceneManager::Find(const std::string& pathOrName) const {
  for (Scene* s : Scenes()) {
    if (SceneObject* o = s->Find(pathOrName)) return o;
  }
  return nullptr;
}

}  // namespace engine
