#pragma once
// HandAnimation: a two-frame flip-book of a tapping hand, flipping every `delay` seconds
// while enabled. `count` keeps going across disable/enable.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class SceneObject;
}

class HandAnimation : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Hand1;
  engine::Ref<engine::SceneObject> Hand2;
  float delay = 0.1f;
  int count = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  const char* TypeName() const override { return "HandAnimation"; }

 private:
  engine::Sequence Flip();
  void Show(bool first);
};
