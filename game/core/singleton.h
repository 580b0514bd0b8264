#pragma once
// Singleton<T>: gives a component class one static instance reachable without a scene
// reference. The most recently constructed T is the instance; reading Instance() when there
// is none adds a T to the hidden "-SingletonManager" holder, which survives scene loads.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class SingletonManager {
 public:
  // Creates "-SingletonManager" (kept across scene loads) on first use.
  static engine::SceneObject* holderObject();

 private:
  static engine::Ref<engine::SceneObject> holder_;
};

template <class T>
class Singleton : public engine::Behaviour {
 public:
  Singleton() { _instance = this; }

  static T* Instance() {
    if (!_instance) SingletonManager::holderObject()->AddComponent<T>();
    return static_cast<T*>(_instance.Get());
  }
  // The instance if one exists, without creating one.
  static T* InstanceIfAny() { return static_cast<T*>(_instance.Get()); }

 protected:
  static inline engine::Ref<Singleton<T>> _instance;
};
