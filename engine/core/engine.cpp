/*
 * Runs the frame loop and the lifecycle of components. A component goes from ActivateComponent to
 * the start queue, enters the per-frame lists in RunStarts and leaves them in RunDestroyCallbacks.
 * Destruction has two stages: marking silences an object at once, and the queue frees it late in a
 * frame. Hooks may create or destroy things while a walk is under way, so the walks hold Ref
 * handles, go by index or leave holes in the lists for CompactLists to close.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/settings/settings.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // The engine becomes current before its parts are built. The destructor puts the previous one
  // back, so nested engines must end in reverse order of creation.
  previous_ = g_current;
  g_current = this;
  Random::Seed(config_.seed);
  scenes_ = std::make_unique<SceneManager>();
  tweens_ = std::make_unique<TweenManager>();
  if (config_.inMemorySettings || config_.dataDir.empty()) {
    settings_ = Settings::InMemory();
  } else {
    settings_ = Settings::OpenInDirectory(config_.dataDir);
  }
}

Engine::~Engine() {
  // Tear down in a defined order: sequences first (their frames may refer to components),
  // then the scenes with their OnDisable/OnDestroy, then the subsystems.
  sequences_.Clear();
  tweens_->KillAll(false);
  if (scenes_) {
    NotifySceneUnloading(scenes_->Active());
    for (Scene* s : {&scenes_->Active(), &scenes_->Persistent()}) {
      // A copy, because DestroyNow takes each root out of its scene during the loop.
      std::vector<SceneObject*> roots = s->Roots();
      for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
    }
  }
  scenes_.reset();
  tweens_.reset();
  for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it) {
    // Gone for whoever looks it up while the ones before it shut down.
    if (bySlot_[static_cast<size_t>(it->slot)] == it->ptr.get()) bySlot_[static_cast<size_t>(it->slot)] = nullptr;
    it->ptr.reset();
  }
  subsystems_.clear();
  bySlot_.clear();
  // Saved after scenes and subsystems are gone, so that settings changed by their shutdown hooks
  // are kept.
  if (settings_) settings_->Save();
  settings_.reset();
  g_current = previous_;
}

int detail::NewSubsystemSlot() {
  static std::atomic<int> next{0};
  return next++;
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::SetSettings(std::unique_ptr<Settings> settings) {
  if (settings_) settings_->Save();
  settings_ = std::move(settings);
}

const std::vector<Subsystem*> Engine::AllSubsystems() const {
  std::vector<Subsystem*> out;
  for (auto& e : subsystems_) out.push_back(e.ptr.get());
  return out;
}

// ---- lifecycle --------------------------------------------------------------------------

void Engine::OnComponentAttached(Component* c) {
  if (deferDepth_ > 0) {
    pendingAwake_.push_back(c);
    return;
  }
  if (c->OwnerPtr()->ActiveInHierarchy()) ActivateComponent(c);
}

void Engine::EndDeferAwake() {
  // With nested templates only the outermost end runs the hooks, when the whole tree stands.
  if (--deferDepth_ > 0) return;
  // Awake/OnEnable in creation order; hooks may create more (they run at once).
  std::vector<Component*> list;
  // The swap leaves pendingAwake_ empty before any hook runs, so a hook that instantiates another
  // template fills a fresh list. The Refs notice components destroyed by an earlier hook.
  list.swap(pendingAwake_);
  std::vector<Ref<Component>> refs(list.begin(), list.end());
  for (auto& r : refs) {
    Component* c = r.Get();
    if (!c || c->destroying_) continue;
    if (c->OwnerPtr()->ActiveInHierarchy()) ActivateComponent(c);
  }
}

void Engine::ActivateComponent(Component* c) {
  if (c->destroying_ || deferDepth_ > 0) return;
  Ref<Component> ref(c);
  if (!c->awoken_) {
    // Set before the call, so an activation from inside Awake cannot run it twice.
    c->awoken_ = true;
    c->Awake();
    // Awake may destroy the component or deactivate its object. In the latter case the next
    // activation skips Awake and goes on to OnEnable.
    if (!ref || c->destroying_ || !c->OwnerPtr()->ActiveInHierarchy()) return;
  }
  // If Awake itself called SetEnabled(true), the nested call has already run OnEnable, and
  // activeEnabled_ stops a second run here.
  if (!c->enabled_ || c->activeEnabled_) return;
  c->activeEnabled_ = true;
  c->OnEnable();
  if (ref && !c->started_ && !c->startQueued_) QueueStart(c);
}

void Engine::DeactivateComponent(Component* c, bool objectDeactivated) {
  if (objectDeactivated) sequences_.StopAll(c);
  if (!c->activeEnabled_) return;
  // Cleared first, so the component already counts as inactive inside OnDisable and a nested call
  // returns early.
  c->activeEnabled_ = false;
  c->OnDisable();
}

void Engine::QueueStart(Component* c) {
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void Engine::Register(std::vector<Component*>& list, int& slot, Component* c) {
  slot = static_cast<int>(list.size());
  list.push_back(c);
}

void Engine::RunStarts() {
  // Start may create components whose Start also runs in this pass.
  std::vector<Ref<Component>> waiting;
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    if (!c || c->destroying_ || c->started_) continue;
    if (!c->activeEnabled_) {
      waiting.push_back(startQueue_[i]);
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    // Joining the lists only here ensures that no component gets Update before its Start. Fixed
    // steps come earlier in the frame, so its first FixedUpdate falls in a later frame.
    if (c->hooks_ & Component::kHookFixedUpdate) Register(fixedList_, c->fixedSlot_, c);
    if (c->hooks_ & Component::kHookUpdate) Register(updateList_, c->updateSlot_, c);
    if (c->hooks_ & Component::kHookLateUpdate) Register(lateList_, c->lateSlot_, c);
    c->Start();
  }
  startQueue_.clear();
  // Components disabled before their Start stay queued until they are enabled.
  for (auto& r : waiting) {
    if (Component* c = r.Get()) {
      // The entry itself is gone; with the flag cleared, the next ActivateComponent can queue the
      // component again.
      c->startQueued_ = false;
    }
  }
}

void Engine::Dispatch(std::vector<Component*>& list, uint8_t hook) {
  const size_t n = list.size();
  Component** data = list.data();
  for (size_t i = 0; i < n; ++i) {
    Component* c = data[i];
    if (!c || !c->activeEnabled_) continue;
    switch (hook) {
      case Component::kHookFixedUpdate: c->FixedUpdate(); break;
      case Component::kHookUpdate: c->Update(); break;
      default: c->LateUpdate(); break;
    }
    // Update never adds to these lists (only Start does), so `data` stays valid.
  }
}

void Engine::DetachFromLists(Component* c) {
  auto drop = [&](std::vector<Component*>& list, int& slot) {
    if (slot >= 0) {
      // A hole instead of an erase keeps the other components' slots valid and lets Dispatch carry
      // on if a hook destroys something during its loop.
      list[static_cast<size_t>(slot)] = nullptr;
      slot = -1;
      ++listHoles_;
    }
  };
  drop(fixedList_, c->fixedSlot_);
  drop(updateList_, c->updateSlot_);
  drop(lateList_, c->lateSlot_);
}

void Engine::CompactLists() {
  // Compacts at 64 holes, or sooner when holes reach about a quarter of the update list: with 99
  // entries, at 25 holes. The + 1 avoids a pass when there are no holes and the list is empty.
  if (listHoles_ < 64 && listHoles_ * 4 < updateList_.size() + 1) return;
  auto compact = [](std::vector<Component*>& list, int Component::*slot) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (list[r]) {
        list[w] = list[r];
        // The stored slot must follow the move, or DetachFromLists would clear another component's
        // entry. Call order is preserved.
        list[w]->*slot = static_cast<int>(w);
        ++w;
      }
    }
    list.resize(w);
  };
  compact(fixedList_, &Component::fixedSlot_);
  compact(updateList_, &Component::updateSlot_);
  compact(lateList_, &Component::lateSlot_);
  listHoles_ = 0;
}

// ---- destruction ------------------------------------------------------------------------

void Engine::QueueDestroy(Object* o, float delay) {
  // Due times use scaled game time, so a delayed destroy does not come closer while the time scale
  // is 0. A negative delay counts as none.
  destroyQueue_.push_back({Ref<Object>(o), time_.time + std::max(0.f, delay)});
}

void Engine::MarkDestroying(Component* c) {
  if (c->destroying_) return;
  c->destroying_ = true;
  // Remembers that OnDisable is still owed, since clearing activeEnabled_ would otherwise hide it
  // from RunDestroyCallbacks.
  c->disableOnDestroy_ = c->activeEnabled_;
  c->activeEnabled_ = false;
  sequences_.StopAll(c);
}

void Engine::MarkDestroying(SceneObject* o) {
  std::vector<SceneObject*> stack{o};
  while (!stack.empty()) {
    SceneObject* cur = stack.back();
    stack.pop_back();
    cur->destroying_ = true;
    for (auto& c : cur->components_) MarkDestroying(c.get());
    for (Node* ch : cur->node_.Children()) stack.push_back(ch->Object());
  }
}

void Engine::RunDestroyCallbacks(Component* c) {
  MarkDestroying(c);
  if (c->disableOnDestroy_) {
    c->disableOnDestroy_ = false;
    c->OnDisable();
  }
  // OnDestroy pairs with Awake: a component that never awoke does not get it, and destroyed_ keeps
  // it to one call.
  if (c->awoken_ && !c->destroyed_) {
    c->destroyed_ = true;
    c->OnDestroy();
  }
  DetachFromLists(c);
}

void Engine::DestroyComponentNow(Component* c) {
  Ref<Component> ref(c);
  RunDestroyCallbacks(c);
  // The callbacks may have destroyed the component's whole object, leaving nothing to erase.
  if (!ref) return;
  auto& comps = c->OwnerPtr()->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
}

void Engine::DestroyNow(SceneObject* o) {
  // Callbacks for the whole subtree first (parent before children), then free it.
  MarkDestroying(o);
  std::vector<Ref<SceneObject>> order;
  std::vector<SceneObject*> stack{o};
  while (!stack.empty()) {
    SceneObject* cur = stack.back();
    stack.pop_back();
    order.emplace_back(cur);
    const auto& ch = cur->node_.Children();
    // Pushed in reverse so that siblings pop in their own order: children A, B go on as B, A, and
    // A is visited first.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->Object());
  }
  for (auto& ref : order) {
    SceneObject* cur = ref.Get();
    if (!cur) continue;
    // A snapshot, since a callback may change the object's component list.
    std::vector<Ref<Component>> comps;
    for (auto& c : cur->components_) comps.emplace_back(c.get());
    for (auto& c : comps) {
      if (c) RunDestroyCallbacks(c.Get());
    }
  }
  // Unlink from the hierarchy and release ownership, children first.
  if (!order.front()) return;
  o->node_.DetachFromParent();
  // Parents precede children in the list, so walking it backwards frees each child before its
  // parent.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* cur = it->Get();
    if (!cur) continue;
    Scene* s = cur->GetScene();
    cur->node_.children_.clear();
    cur->node_.parent_ = nullptr;
    cur->components_.clear();
    // The top object left the roots in DetachFromParent; children never were roots.
    auto owned = s->Release(cur, false);  // frees the object
  }
}

void Engine::ProcessDestroys() {
  if (destroyQueue_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& d : destroyQueue_) (d.dueTime <= time_.time ? due : later).push_back(d);
  // Replaced before any callback runs, so destroys requested by those callbacks collect here and
  // wait for the next frame's pass.
  destroyQueue_ = std::move(later);
  for (auto& d : due) {
    Object* o = d.target.Get();
    // An earlier entry may already have freed it, for example by destroying its parent.
    if (!o) continue;
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
      DestroyNow(so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyComponentNow(c);
    }
  }
}

void Engine::NotifySceneUnloading(Scene& s) {
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].ptr->OnSceneUnloading(s);
  tweens_->KillAll(false);
}

void Engine::NotifySceneLoaded(Scene& s) {
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].ptr->OnSceneLoaded(s);
}

// ---- the frame --------------------------------------------------------------------------

void Engine::Frame(float unscaledDelta) {
  // A long stall is cut short: after a 2 s hang, game time moves on by 0.25 s at scale 1.
  unscaledDelta = std::clamp(unscaledDelta, 0.f, 0.25f);
  inFrame_ = true;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDelta;
  time_.deltaTime = unscaledDelta * time_.Scale();
  time_.realtime += unscaledDelta;
  time_.time += time_.deltaTime;

  // 1. input. Subsystem loops go by index: a subsystem (or a listener it notifies) may
  // install another one mid-loop.
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].ptr->BeginFrame();

  // 2. fixed steps
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  // With a fixed step of 0.02 s and an empty accumulator, a delta of 0.05 s runs two steps and
  // leaves 0.01 s, so fixedStepAlpha becomes 0.5. The small tolerance keeps rounding from putting
  // off a step that is just due.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0.f) {
    if (steps >= time_.maxFixedStepsPerFrame) {
      fixedAccumulator_ = 0.0;  // drop what we cannot catch up with
      break;
    }
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.inFixedStep = true;
    time_.fixedTime += time_.fixedDeltaTime;
    Dispatch(fixedList_, Component::kHookFixedUpdate);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].ptr->FixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
  }
  time_.fixedStepAlpha =
      time_.fixedDeltaTime > 0.f ? std::clamp(static_cast<float>(fixedAccumulator_ / time_.fixedDeltaTime), 0.f, 1.f) : 0.f;

  // 3. Start, Update
  RunStarts();
  Dispatch(updateList_, Component::kHookUpdate);

  // 4. sequences, tweens
  sequences_.Tick(time_.deltaTime, time_.unscaledDeltaTime);
  tweens_->Advance(time_.deltaTime, time_.unscaledDeltaTime);
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].ptr->AfterUpdate();

  // 5. LateUpdate, destroys, scene load, settings, render
  Dispatch(lateList_, Component::kHookLateUpdate);
  // Objects destroyed earlier in the frame stay allocated until here, so pointers to them held by
  // Update or LateUpdate code do not dangle before this point.
  ProcessDestroys();
  // Moving entries is allowed here because no Dispatch is running over the lists.
  CompactLists();
  scenes_->Active().Compact();
  scenes_->Persistent().Compact();
  inFrame_ = false;
  scenes_->ApplyPending();
  settings_->Commit();
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].ptr->EndFrame();
}

void Engine::Step(int frames) {
  for (int i = 0; i < frames; ++i) Frame(config_.fixedFrameTime);
}

void Engine::RunFor(float seconds) {
  // Rounds up to whole frames: 0.51 s at 0.02 s per frame is 25.5, so 26 frames run. The
  // subtracted 1e-4 keeps a rounding error from adding a frame to an exact multiple.
  int frames = static_cast<int>(std::ceil(seconds / config_.fixedFrameTime - 1e-4));
  Step(frames);
}

void Engine::Broadcast(const std::function<void(Component&)>& fn) {
  // Hooks may add or destroy components; call a snapshot, skipping what went away.
  std::vector<Ref<Component>> targets;
  for (Scene* s : scenes_->Scenes()) {
    for (SceneObject* o : s->Objects()) {
      for (auto& c : o->Components()) targets.emplace_back(c.get());
    }
  }
  for (auto& r : targets) {
    Component* c = r.Get();
    if (c && c->IsActiveAndEnabled()) fn(*c);
  }
}

void Engine::SendApplicationPause(bool paused) {
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].ptr->OnApplicationPause(paused);
  Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
  // Comes after the hooks, so settings they change are saved too.
  if (paused) settings_->Save();
}

void Engine::SendApplicationQuit() {
  if (quitSent_) return;
  quitSent_ = true;
  Broadcast([](Component& c) { c.OnApplicationQuit(); });
  settings_->Save();
}

// ---- templates and destroy -------------------------------------------------------------

SceneObject* Engine::InstantiateAt(const Template& tmpl, Node* parent, const Vec3* position, const Quat* rotation) {
  Engine& e = Engine::Current();
  if (!tmpl.build) {
    Log::Error("Instantiate called with an empty template");
    return nullptr;
  }
  // Holds back Awake and OnEnable until the tree is built and placed, so those hooks see the final
  // position and every sibling.
  e.BeginDeferAwake();
  SceneObject* root = tmpl.build(parent ? *parent->Object()->GetScene() : e.Scenes().Active(), parent);
  // Position and rotation come as a pair: a caller that passes one must pass both.
  if (root && position) root->node().SetPositionAndRotation(*position, *rotation);
  e.EndDeferAwake();
  return root;
}

SceneObject* Instantiate(const Template& tmpl, Node* parent) {
  return Engine::InstantiateAt(tmpl, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Node* parent) {
  return Engine::InstantiateAt(tmpl, parent, &position, &rotation);
}

void Destroy(SceneObject* obj, float delay) {
  if (!obj || obj->IsDestroying()) return;
  Engine& e = Engine::Current();
  // Without a delay the object goes inactive at once, though OnDisable and OnDestroy wait for
  // ProcessDestroys. With a delay it lives on normally until due.
  if (delay <= 0.f) e.MarkDestroying(obj);
  e.QueueDestroy(obj, delay);
}

void Destroy(Component* component) {
  if (!component || component->IsDestroying()) return;
  Engine& e = Engine::Current();
  e.MarkDestroying(component);
  e.QueueDestroy(component, 0.f);
}

}  // namespace engine
