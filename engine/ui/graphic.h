#pragma once
// Graphic: a UI element that draws and can be hit by the pointer (Image, Text).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectNode;

class Graphic : public Behaviour {
 public:
  Graphic() { uiGraphic_ = true; }
  Vec4 color{1.f};
  bool raycastTarget = true;

  RectNode* Rect() const;
  // Colour alpha times the alpha of every CanvasGroup above.
  float EffectiveAlpha() const;

  void Awake() override;
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine
