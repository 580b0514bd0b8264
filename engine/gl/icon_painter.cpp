/*
 * Draws one vector icon into a screen box. DrawIcon looks up the paint function by id and calls it
 * with a pen, which turns each shape given in unit coordinates into draw-list primitives. The pen
 * is a local of that one call, so a paint function must not keep a pointer to it.
 */
#include "engine/gl/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/icons.h"

namespace engine {
namespace {

ImU32 ToU32(const Vec4& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w));
}

// Maps the icon's unit square (y down) onto the screen, rotated about its centre.
class DrawListPen final : public IconPen {
 public:
  DrawListPen(ImDrawList* dl, ImVec2 c, float s, float cs, float sn)
      : dl_(dl), c_(c), s_(s), cs_(cs), sn_(sn) {}

  void Fill(const Vec2* unit, int count, const Vec4& color) const override {
    std::vector<ImVec2> pts = Map(unit, count);
    dl_->AddConvexPolyFilled(pts.data(), count, ToU32(color));
  }
  void Polyline(const Vec2* unit, int count, float thickness, const Vec4& color) const override {
    std::vector<ImVec2> pts = Map(unit, count);
    dl_->AddPolyline(pts.data(), count, ToU32(color), 0, thickness * s_);
  }
  void Circle(float x, float y, float r, const Vec4& color) const override {
    dl_->AddCircleFilled(P(x, y), r * s_, ToU32(color), 32);
  }
  void Ring(float x, float y, float r, float thickness, const Vec4& color) const override {
    dl_->AddCircle(P(x, y), r * s_, ToU32(color), 32, thickness * s_);
  }

 private:
  ImVec2 P(float x, float y) const {
    // Offsets are taken from the centre (0.5, 0.5) before the turn. Since y runs down, the x term
    // is subtracted from y: at 90 degrees the point (1, 0.5) lands half a side straight above the
    // centre.
    float lx = (x - 0.5f) * s_, ly = (y - 0.5f) * s_;
    return ImVec2(c_.x + lx * cs_ + ly * sn_, c_.y - lx * sn_ + ly * cs_);
  }
  std::vector<ImVec2> Map(const Vec2* unit, int count) const {
    std::vector<ImVec2> pts;
    pts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) pts.push_back(P(unit[i].x, unit[i].y));
    return pts;
  }

  ImDrawList* dl_;
  ImVec2 c_;
  float s_, cs_, sn_;
};

}  // namespace

bool DrawIcon(ImDrawList* list, std::string_view id, ImVec2 min, ImVec2 max, ImU32 color, float angle) {
  IconPaint paint = FindIcon(id);
  if (!paint) return false;
  float rad = angle * 3.14159265f / 180.f;
  // The shorter side becomes the scale, so a 60 by 20 box gets an undistorted icon 20 units square
  // in its middle.
  DrawListPen pen(list, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f),
                  std::min(std::abs(max.x - min.x), std::abs(max.y - min.y)), std::cos(rad), std::sin(rad));
  const ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
  paint(pen, Vec4(c.x, c.y, c.z, c.w));
  return true;
}

}  // namespace engine
