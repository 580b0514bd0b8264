#pragma once
// EmptyRenderer: a marker that an editor view draws as a sphere of `radius` in `color` at the
// object's position (the inspector shows it); it does nothing in the game.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/inspect.h"

class EmptyRenderer : public engine::Behaviour {
 public:
  engine::Vec4 color{1.f};
  float radius = 0.1f;

  const char* TypeName() const override { return "EmptyRenderer"; }
  void Inspect(engine::InspectVisitor& v) override {
    v.ColorField("color", color);
    v.Field("radius", radius);
  }
};
