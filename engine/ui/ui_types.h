#pragma once
// Small value types shared by the UI: rectangles in screen pixels and the pointer state the
// UI reads each frame. Screen space follows Camera's screen points: pixels, origin at the
// bottom left, y up.
#include "engine/core/math.h"

namespace engine {

struct UiRect {
  Vec2 min{0.f};
  Vec2 max{0.f};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // A point inside given as 0..1 of width and height.
  Vec2 PointAt(const Vec2& normalized) const { return min + Size() * normalized; }
};

// The primary pointer as the UI sees it for one frame. Whoever owns input fills it (mouse,
// touch or an injector): position in screen pixels (bottom left origin), whether the pointer
// is held, and whether it went down or up during this frame.
struct UiPointer {
  Vec2 position{0.f};
  bool held = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

}  // namespace engine
