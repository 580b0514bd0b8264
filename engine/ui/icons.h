#pragma once
// Vector icons drawn in code, by id. An Image whose sprite is a registered id draws the icon,
// tinted by the image colour. An icon paints itself into its unit square (y down) with the
// IconPen the renderer hands it, so icons are registered and looked up headless too.
// The engine registers only the "arrow" its off-screen indicator draws; the game registers
// its own icons at start.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Drawing primitives in the icon's unit square. Colours are RGBA in 0..1.
class IconPen {
 public:
  virtual ~IconPen() = default;
  // A filled convex polygon.
  virtual void Fill(const Vec2* unit, int count, const Vec4& color) const = 0;
  virtual void Polyline(const Vec2* unit, int count, float thickness, const Vec4& color) const = 0;
  virtual void Circle(float x, float y, float r, const Vec4& color) const = 0;
  virtual void Ring(float x, float y, float r, float thickness, const Vec4& color) const = 0;

  void Poly(std::initializer_list<Vec2> unit, const Vec4& color) const {
    Fill(unit.begin(), static_cast<int>(unit.size()), color);
  }
  void Rect(float x0, float y0, float x1, float y1, const Vec4& color) const {
    Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
  }
  void Ellipse(float x, float y, float rx, float ry, const Vec4& color) const;
  void Line(std::initializer_list<Vec2> unit, float thickness, const Vec4& color) const {
    Polyline(unit.begin(), static_cast<int>(unit.size()), thickness, color);
  }
};

// A lighter (f > 1: towards white by f - 1) or darker (f < 1) tone of `c`; alpha is kept.
Vec4 Shade(const Vec4& c, float f);

using IconPaint = void (*)(const IconPen& pen, const Vec4& color);

// Adds the icon `id`, or replaces its painting.
void RegisterIcon(std::string id, IconPaint paint);
// Null for an unknown id.
IconPaint FindIcon(std::string_view id);
bool IsKnownIcon(std::string_view id);
// Every registered id, in the order of registration.
std::vector<std::string> IconIds();

namespace icons {

inline constexpr std::string_view kArrow = "arrow";

}  // namespace icons
}  // namespace engine
