#pragma once
// SpawnArea: a rectangle on the ground where a client site's trash is dropped. Five marker
// nodes bound it: the x range lies between the x positions of `x1` and `x2`, the z range
// between the z positions of `z1` and `z2`, and `height`'s y position is the drop height.
// The markers may be given in either order; only their world positions are read.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"

class SpawnArea : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> x1;
  engine::Ref<engine::SceneObject> x2;
  engine::Ref<engine::SceneObject> z1;
  engine::Ref<engine::SceneObject> z2;
  engine::Ref<engine::SceneObject> height;

  void Start() override {
    engine::CheckRequired(*this, {{"x1", x1}, {"x2", x2}, {"z1", z1}, {"z2", z2}, {"height", height}});
  }
  const char* TypeName() const override { return "SpawnArea"; }
};
