#include "engine/ui/boot_frame.h"

#include "engine/ui/canvas.h"

namespace engine {

std::vector<UiRect> BootFrameScreenRects(const BootFrame& frame, Vec2 screen) {
  const float scale = Canvas::ExpandScaleFactorFor(screen, Vec2(1920.f, 1080.f));
  const Vec2 canvas = screen / scale;
  std::vector<UiRect> out;
  out.reserve(frame.rects.size());
  for (const BootFrame::Rect& r : frame.rects) {
    // The rect's own point at its anchor sits at `position` from the canvas's.
    const Vec2 min = r.anchor * canvas + r.position - r.anchor * r.size;
    out.push_back({min * scale, (min + r.size) * scale});
  }
  return out;
}

}  // namespace engine
