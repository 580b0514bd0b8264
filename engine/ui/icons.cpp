/*
 * Maps ids to paint functions and supplies shape and tone helpers for them. The list is built on
 * first use with the arrow already in it, and lookups scan it in order; a null result marks an
 * unknown id.
 */
#include "engine/ui/icons.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// An arrow outline is not convex, as Fill needs, so shaft and head are separate polygons.
void Arrow(const IconPen& p, const Vec4& c) {
  p.Rect(0.08f, 0.38f, 0.56f, 0.62f, c);
  p.Poly({{0.48f, 0.12f}, {0.96f, 0.5f}, {0.48f, 0.88f}}, c);
}

// Few icons, looked up by a short id: a list in registration order is all it takes.
std::vector<std::pair<std::string, IconPaint>>& Registry() {
  static std::vector<std::pair<std::string, IconPaint>> icons = {{std::string(icons::kArrow), Arrow}};
  return icons;
}

}  // namespace

void IconPen::Ellipse(float x, float y, float rx, float ry, const Vec4& color) const {
  Vec2 pts[24];
  for (int i = 0; i < 24; ++i) {
    float a = static_cast<float>(i) * 6.2831853f / 24.f;
    pts[i] = Vec2(x + std::cos(a) * rx, y + std::sin(a) * ry);
  }
  Fill(pts, 24, color);
}

Vec4 Shade(const Vec4& c, float f) {
  // For a channel of 0.6, f = 1.25 gives 0.6 + 0.4 * 0.25 = 0.7, and f = 0.5 gives 0.3. The clamp
  // matters for f above 2 or below 0.
  auto ch = [f](float x) { return std::clamp(f >= 1.f ? x + (1.f - x) * (f - 1.f) : x * f, 0.f, 1.f); };
  return Vec4(ch(c.x), ch(c.y), ch(c.z), c.w);
}

void RegisterIcon(std::string id, IconPaint paint) {
  auto& icons = Registry();
  auto it = std::find_if(icons.begin(), icons.end(), [&](const auto& e) { return e.first == id; });
  if (it != icons.end()) {
    // Replacing in place keeps the id's position in IconIds.
    it->second = paint;
  } else {
    icons.emplace_back(std::move(id), paint);
  }
}

IconPaint FindIcon(std::string_view id) {
  for (const auto& [name, paint] : Registry()) {
    if (name == id) return paint;
  }
  return nullptr;
}

bool IsKnownIcon(std::string_view id) {
  return FindIcon(id) != nullptr;
}

std::vector<std::string> IconIds() {
  std::vector<std::string> ids;
  for (const auto& e : Registry()) ids.push_back(e.first);
  return ids;
}

}  // namespace engine
