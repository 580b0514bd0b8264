#pragma once
// Shows or hides a designer-set object (or the object of a designer-set component) that may
// be missing: a missing reference is simply skipped.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace game {

inline void Show(engine::SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
inline void Show(const engine::Component* c, bool shown) {
  if (c) c->Owner().SetActive(shown);
}
template <class T>
void Show(const engine::Ref<T>& ref, bool shown) {
  Show(ref.Get(), shown);
}

}  // namespace game
