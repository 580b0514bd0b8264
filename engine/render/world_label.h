#pragma once
// WorldLabel: text anchored to a point in the world (the node's position plus an offset),
// drawn over the scene in screen space. Hidden behind the camera or beyond maxDistance.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class WorldLabel : public Behaviour {
 public:
  std::string text;
  Vec4 color{1.f};
  Vec4 background{0.f, 0.f, 0.f, 0.55f};  // alpha 0 = none
  float fontSize = 28.f;                  // pixels at 1080p
  Vec3 offset{0.f, 1.f, 0.f};
  float maxDistance = 60.f;

  Vec3 WorldPoint() const;
  // Screen point (pixels, bottom left origin); false when hidden.
  bool ScreenPoint(Vec2& out) const;

  static const std::vector<WorldLabel*>& All();
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "WorldLabel"; }
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine
