#pragma once
// BootFrame: the first picture a starting game shows, drawn before anything else is ready (no
// shader, no font, no scene): a clear colour and flat rectangles laid out like a 1920x1080
// canvas that expands to the screen. The window run draws it (PresentBootFrame); the game
// describes it from the same numbers as the splash screen it stands in for.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

struct BootFrame {
  Vec4 clearColor{0.f, 0.f, 0.f, 1.f};
  struct Rect {
    Vec2 anchor;    // in the canvas, 0..1 from the bottom left
    Vec2 position;  // of the rect's own point at `anchor`, from the canvas's, in reference units
    Vec2 size;      // reference units
    Vec4 color;     // alpha blends over the clear colour
  };
  std::vector<Rect> rects;
};

// Where each rect lands on a screen of this size, in pixels from the bottom left (as a
// canvas with `expand` places the same element).
std::vector<UiRect> BootFrameScreenRects(const BootFrame& frame, Vec2 screen);

}  // namespace engine
