#pragma once
// CanvasRotator: keeps a world-space panel turned towards the player about the vertical axis
// only, so it never tilts. With the player straight above or below it keeps its rotation.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
}

class CanvasRotator : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> player;

  void Update() override;
  void Start() override;
  const char* TypeName() const override { return "CanvasRotator"; }
};
