#pragma once
// The running engine: scenes, clock, frame loop, subsystems, settings store, tweens and
// timed sequences. One Engine is current at a time (Engine::Current()); tests make a fresh
// one per case.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/scene.h"
#include "engine/core/sequence_runner.h"
#include "engine/core/time.h"

namespace engine {

class Settings;
class TweenManager;
struct Template;

namespace detail {
// Each subsystem type gets a small number the first time it is named, so finding the
// engine's subsystem of a type is one index, not a walk comparing type names.
int NewSubsystemSlot();
template <class T>
int SubsystemSlot() {
  static const int slot = NewSubsystemSlot();
  return slot;
}
}  // namespace detail

struct EngineConfig {
  bool headless = true;
  float fixedFrameTime = 1.f / 60.f;  // headless frame time
  uint64_t seed = 0;
  std::string dataDir;                 // empty: settings live in memory
  bool inMemorySettings = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  const EngineConfig& Config() const { return config_; }
  SceneManager& Scenes() { return *scenes_; }
  TimeState& Clock() { return time_; }
  Settings& GetSettings() { return *settings_; }
  void SetSettings(std::unique_ptr<Settings> settings);
  TweenManager& Tweens() { return *tweens_; }
  SequenceRunner& Sequences() { return sequences_; }

  // GetSubsystem finds the first one added of a type.
  template <class T>
  T* AddSubsystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    const auto slot = static_cast<size_t>(detail::SubsystemSlot<T>());
    if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
    if (!bySlot_[slot]) bySlot_[slot] = raw;
    subsystems_.push_back({static_cast<int>(slot), std::move(s)});
    return raw;
  }
  template <class T>
  T* GetSubsystem() const {
    const auto slot = static_cast<size_t>(detail::SubsystemSlot<T>());
    return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
  }
  const std::vector<Subsystem*> AllSubsystems() const;

  // One frame with the given real frame time (seconds; clamped to 0.25).
  void Frame(float unscaledDelta);
  // Headless frames at the configured fixed frame time.
  void Step(int frames = 1);
  void RunFor(float seconds);
  bool InFrame() const { return inFrame_; }

  void SendApplicationPause(bool paused);
  void SendApplicationQuit();  // once per run
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

 private:
  // The lifecycle dispatch is driven by the object model alone: objects, components, the
  // scene manager, Instantiate and Destroy.
  friend class SceneObject;
  friend class Component;
  friend class Behaviour;
  friend class SceneManager;
  friend SceneObject* Instantiate(const Template& tmpl, Node* parent);
  friend SceneObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Node* parent);
  friend void Destroy(SceneObject* obj, float delaySeconds);
  friend void Destroy(Component* component);

  void OnComponentAttached(Component* c);
  void QueueStart(Component* c);
  void QueueDestroy(Object* o, float delay);
  bool DeferringAwake() const { return deferDepth_ > 0; }
  void BeginDeferAwake() { ++deferDepth_; }
  void EndDeferAwake();
  void ActivateComponent(Component* c);    // object became active / component enabled
  void DeactivateComponent(Component* c, bool objectDeactivated);  // the reverse
  void DetachFromLists(Component* c);
  void DestroyNow(SceneObject* o);          // runs OnDisable/OnDestroy and deletes
  void DestroyComponentNow(Component* c);
  void MarkDestroying(SceneObject* o);      // stops callbacks at once
  void MarkDestroying(Component* c);
  void RunDestroyCallbacks(Component* c);
  void NotifySceneUnloading(Scene& s);
  void NotifySceneLoaded(Scene& s);

  // Builds the tree, optionally placed, then wakes it (Awake/OnEnable) before returning.
  static SceneObject* InstantiateAt(const Template& tmpl, Node* parent, const Vec3* position, const Quat* rotation);

  struct SubsystemEntry {
    int slot;
    std::unique_ptr<Subsystem> ptr;
  };
  // A delayed destroy falls due in game time (TimeState::time): like every game delay it
  // stretches with the time scale and waits while the game is paused.
  struct PendingDestroy {
    Ref<Object> target;
    double dueTime;
  };
  void RunStarts();
  void Broadcast(const std::function<void(Component&)>& fn);
  void Dispatch(std::vector<Component*>& list, uint8_t hook);
  void ProcessDestroys();
  void CompactLists();
  void Register(std::vector<Component*>& list, int& slot, Component* c);

  EngineConfig config_;
  Engine* previous_ = nullptr;
  TimeState time_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<TweenManager> tweens_;
  SequenceRunner sequences_;
  std::vector<SubsystemEntry> subsystems_;  // in the order added (the frame's order)
  std::vector<Subsystem*> bySlot_;          // by detail::SubsystemSlot
  std::vector<Component*> fixedList_, updateList_, lateList_;
  size_t listHoles_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Component*> pendingAwake_;
  std::vector<PendingDestroy> destroyQueue_;
  int deferDepth_ = 0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool quitSent_ = false;
  double fixedAccumulator_ = 0.0;
};

}  // namespace engine
