#pragma once
// UiPainter: draws the screen-space layer into an ImGui draw list: world labels, off-screen
// arrows, then every canvas in draw order (images with their fills and icons, rich text with
// alignment and wrapping). Converts our screen pixels (bottom left origin) to ImGui's
// coordinates (top left, in points on HiDPI screens).
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class FontSet;
class Image;

class UiPainter {
 public:
  UiPainter(const FontSet& fonts, ImDrawList* list);
  void DrawAll();
  void DrawImage(const Image& image, const UiRect& rect, float alpha);
  void DrawText(const Text& text, const UiRect& rect, float pixelScale, float alpha);
  void DrawLabels();
  void DrawArrows();

 private:
  Vec2 ToIm(Vec2 p) const;
  const FontSet& fonts_;
  ImDrawList* dl_;
  Vec2 fbScale_{1.f};
  float height_ = 0.f;
};

}  // namespace engine
