#pragma once
// RectNode: the rectangle of a UI element, laid out inside its parent's rectangle.
// Anchors (0..1 of the parent) give an anchor box; the element's size is the anchor box plus
// sizeDelta; its pivot sits at anchoredPosition from the pivot's point in the anchor box.
// The node's local scale (x, y) scales the element and its children about the pivot, so the
// ordinary Scale tweens work on UI too.
#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas;

class RectNode : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.f};
  Vec2 sizeDelta{100.f, 100.f};
  // Directly under a canvas: laid out on the whole screen rather than its safe area
  // (backdrops and fades that must reach under a phone's notch).
  bool fullBleed = false;

  // Rectangle in the parent's units (reference units under a canvas).
  UiRect LocalRect() const;
  // Rectangle on screen, in pixels (bottom left origin).
  UiRect ScreenRect() const;
  // Pixels per local unit (canvas scale times the accumulated node scales).
  Vec2 ScreenScale() const;
  Canvas* RootCanvas() const;

  // Helpers for builders.
  RectNode& SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    return *this;
  }
  // Fills the parent with the given insets (left, bottom, right, top) in parent units.
  RectNode& Stretch(float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);
  // Anchored at one point of the parent (anchors = pivot = `at`).
  RectNode& Place(Vec2 at, Vec2 position, Vec2 size);

  const char* TypeName() const override { return "RectNode"; }
  void Inspect(InspectVisitor& v) override;

  // A frame maps this element's local units to screen pixels: screen = offset + scale * p.
  struct Frame {
    Vec2 scale{1.f};
    Vec2 offset{0.f};
    UiRect rect;  // in local units
  };
  Frame ComputeFrame() const;
};

}  // namespace engine
