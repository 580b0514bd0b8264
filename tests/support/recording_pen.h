/*
 * Each paint call ends in one append to shared lists, so a test can draw an icon, then check its
 * points, colours and shape count; successive draws add up.
 */
#pragma once
// An IconPen that records what an icon paints: every point it touches and each colour.
#include <vector>

#include "engine/ui/icons.h"

namespace testing_support {

class RecordingPen final : public engine::IconPen {
 public:
  void Fill(const engine::Vec2* unit, int count, const engine::Vec4& color) const override {
    Add(unit, count, color);
  }
  void Polyline(const engine::Vec2* unit, int count, float, const engine::Vec4& color) const override {
    Add(unit, count, color);
  }
  void Circle(float x, float y, float r, const engine::Vec4& color) const override { Disc(x, y, r, color); }
  // The unnamed float is dropped, so a ring records the same points as a circle of radius r.
  void Ring(float x, float y, float r, float, const engine::Vec4& color) const override {
    Disc(x, y, r, color);
  }

  // Mutable because the overridden paint methods are const.
  mutable std::vector<engine::Vec2> points;
  mutable std::vector<engine::Vec4> colors;
  mutable int shapes = 0;

 private:
  void Add(const engine::Vec2* unit, int count, const engine::Vec4& color) const {
    points.insert(points.end(), unit, unit + count);
    colors.push_back(color);
    ++shapes;
  }
  void Disc(float x, float y, float r, const engine::Vec4& color) const {
    // Enough for exact bounds: centre (0.5, 0.5) with r 0.25 spans 0.25 to 0.75 on both axes.
    const engine::Vec2 extremes[] = {{x - r, y}, {x + r, y}, {x, y - r}, {x, y + r}};
    Add(extremes, 4, color);
  }
};

}  // namespace testing_support
