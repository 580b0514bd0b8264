/*
 * Creates the shared holder object on the first request, and again if it has been destroyed, since
 * holder_ then reads as empty.
 */
#include "game/core/singleton.h"

#include "engine/core/engine.h"

engine::Ref<engine::SceneObject> SingletonManager::holder_;

engine::SceneObject* SingletonManager::holderObject() {
  if (!holder_) {
    auto& scenes = engine::Engine::Current().Scenes();
    engine::SceneObject* o = scenes.Active().CreateObject("-SingletonManager");
    scenes.DontDestroyOnLoad(o);
    holder_ = o;
  }
  return holder_.Get();
}
