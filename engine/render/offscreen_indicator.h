#pragma once
// Off-screen indicator: arrows at the screen edge pointing at targets the camera does not
// see. OffscreenTarget marks an object (with an arrow kind id the game chooses); the
// OffscreenIndicator component computes, every LateUpdate, each target's edge position and
// angle, headless included, and the renderer draws an arrow sprite there. onArrowKind maps
// a kind id to the sprite drawn (default: the "arrow" icon).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera;

class OffscreenTarget : public Behaviour {
 public:
  int arrowKind = 0;
  Vec3 offset{0.f};
  Vec4 color{1.f, 0.8f, 0.2f, 1.f};

  // Filled in by the indicator.
  bool onScreen = true;
  Vec2 screenPosition{0.f};  // pixels, bottom left origin; clamped to the edge when off screen
  float angle = 0.f;         // degrees, counter-clockwise from +X (screen right)

  static const std::vector<OffscreenTarget*>& All();
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "OffscreenTarget"; }
  void Inspect(InspectVisitor& v) override;
};

class OffscreenIndicator : public Behaviour {
 public:
  float edgeMargin = 60.f;  // pixels at 1080p
  float arrowSize = 64.f;   // pixels at 1080p
  // The sprite for a kind id; unset = "arrow" for every kind.
  std::function<std::string(int arrowKind)> onArrowKind;

  std::string SpriteFor(int arrowKind) const;
  // Where one world point shows up for `camera` on a screen of `screen` pixels.
  static void Compute(const Camera& camera, const Vec3& world, Vec2 screen, float margin, bool& onScreen,
                      Vec2& position, float& angle);

  static OffscreenIndicator* Main();
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "OffscreenIndicator"; }
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine
