#pragma once
// Canvas: the root of a screen-space UI tree. Lays its children out in reference units
// (1920x1080 by default) and scales them to the screen: scale with screen size, matching
// width and height by `matchWidthOrHeight` (0 = width, 1 = height, 0.5 = the geometric mean),
// or, with `expand`, by the tighter of the two, so the canvas is never narrower nor lower than
// the reference and a layout made for it fits any screen shape (4:3 gets room below, 21:9 at
// the sides).
//
// Children lay out inside the screen's safe area (Screen::Insets); a child RectNode marked
// `fullBleed` covers the whole screen instead (backdrops, fades).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  Vec2 referenceResolution{1920.f, 1080.f};
  float matchWidthOrHeight = 0.5f;
  bool expand = false;
  int sortOrder = 0;  // canvases draw in increasing sort order, then in enable order

  // Pixels per reference unit for the current screen size.
  float ScaleFactor() const;
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  static float ExpandScaleFactorFor(Vec2 screen, Vec2 reference);
  // Size of the canvas in reference units: the whole screen, and the safe area within it
  // (from the bottom left corner of the screen).
  Vec2 Size() const;
  UiRect SafeRect() const;
  static UiRect SafeRectInPixels();

  // Enabled canvases in draw order.
  static std::vector<Canvas*> All();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Canvas"; }
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine
