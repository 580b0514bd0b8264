#pragma once
// Component and Behaviour: the units of behaviour attached to scene objects. Every hook is
// optional. The order in which the engine calls them is documented in frame.h.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {

class SceneObject;
class Node;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Owner() const { return *object_; }
  SceneObject* OwnerPtr() const { return object_; }
  Node& node() const;
  const std::string& Name() const;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Enabled flag (plain components are always enabled; Behaviour lets it change).
  bool Enabled() const { return enabled_; }
  // Enabled and on an object active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const { return activeEnabled_; }
  bool IsDestroying() const { return destroying_; }
  bool HasStarted() const { return started_; }
  // True when the concrete type overrides a UI pointer hook (seen by AddComponent<T>).
  bool HandlesPointer() const { return (hooks_ & kHookPointer) != 0; }
  // True for the UI's drawn elements (Graphic and what derives from it), so walks over the
  // hierarchy every frame find them without a cast per component.
  bool IsUiGraphic() const { return uiGraphic_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // AddComponent<T> sees at compile time which of these three T overrides and only
  // those components enter the per-frame dispatch lists.
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics contacts (from the physics step) and application notifications.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}
  // UI pointer hooks, sent by the UI's pointer routing to components of the hit element.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick() {}

  // Debug inspector: components describe their fields here (see engine/ui/inspect.h).
  virtual const char* TypeName() const { return "Component"; }
  virtual void Inspect(class InspectVisitor&) {}

  // Timed sequences run on behalf of this component and stop when its object is
  // deactivated or destroyed. The first step runs inside this call.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();

 protected:
  bool enabled_ = true;
  bool uiGraphic_ = false;  // set by Graphic's constructor

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Behaviour;
  enum : uint8_t {
    kHookFixedUpdate = 1,
    kHookUpdate = 2,
    kHookLateUpdate = 4,
    kHookAll = 7,
    kHookPointer = 8
  };

  SceneObject* object_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool activeEnabled_ = false;
  bool destroying_ = false;
  bool destroyed_ = false;
  bool disableOnDestroy_ = false;
  uint8_t hooks_ = kHookAll;
  int updateSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1;
};

class Behaviour : public Component {
 public:
  void SetEnabled(bool enabled);
  const char* TypeName() const override { return "Behaviour"; }
};

}  // namespace engine
