/*
 * Checks the icon registry, the built-in arrow and the helpers that icon painters use. An icon is
 * a plain function drawing on an IconPen in 0 to 1 coordinates, registered under a string id and
 * found by it. RecordingPen keeps the drawn points, so shapes can be checked as numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/icons.h"
#include "support/recording_pen.h"

using namespace engine;
using testing_support::RecordingPen;

namespace {

void Square(const IconPen& p, const Vec4& c) {
  p.Rect(0.1f, 0.1f, 0.9f, 0.9f, c);
}
void Dot(const IconPen& p, const Vec4& c) {
  p.Circle(0.5f, 0.5f, 0.2f, Shade(c, 0.5f));
}

}  // namespace

TEST(Icons, TheEngineHasOnlyItsArrowUntilIconsAreRegistered) {
  EXPECT_TRUE(IsKnownIcon(icons::kArrow));
  EXPECT_FALSE(IsKnownIcon("test-square"));
  EXPECT_EQ(FindIcon("test-square"), nullptr);
  RegisterIcon("test-square", Square);
  RegisterIcon("test-dot", Dot);
  EXPECT_EQ(FindIcon("test-square"), &Square);
  // Registering an id again replaces its painting and keeps its place.
  RegisterIcon("test-square", Dot);
  EXPECT_EQ(FindIcon("test-square"), &Dot);
  const std::vector<std::string> ids = IconIds();
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids[0], icons::kArrow);
  const auto square = std::find(ids.begin(), ids.end(), "test-square");
  const auto dot = std::find(ids.begin(), ids.end(), "test-dot");
  // If the square were missing it would equal ids.end(), which is not below dot, so this also
  // proves that both ids are listed.
  EXPECT_TRUE(square < dot && dot != ids.end());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "test-square"), 1);
}

TEST(Icons, TheArrowPointsRightInsideItsSquare) {
  RecordingPen pen;
  FindIcon(icons::kArrow)(pen, Vec4(1.f));
  ASSERT_FALSE(pen.points.empty());
  float maxX = 0.f;
  for (const Vec2& p : pen.points) {
    EXPECT_TRUE(p.x >= 0.f && p.x <= 1.f && p.y >= 0.f && p.y <= 1.f);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_FLOAT_EQ(maxX, 0.96f);  // the tip, on the centre line
}

TEST(Icons, ShadeDarkensByScalingAndLightensTowardsWhite) {
  const Vec4 c(0.4f, 0.8f, 0.f, 0.5f);
  EXPECT_EQ(Shade(c, 0.5f), Vec4(0.2f, 0.4f, 0.f, 0.5f));
  const Vec4 light = Shade(c, 1.5f);
  // A factor above 1 closes its excess as a share of the gap to white: 0.4 + 0.6 * 0.5 = 0.7.
  // Alpha stays as it was.
  EXPECT_FLOAT_EQ(light.x, 0.7f);
  EXPECT_FLOAT_EQ(light.y, 0.9f);
  EXPECT_FLOAT_EQ(light.z, 0.5f);
  EXPECT_EQ(light.w, 0.5f);
  EXPECT_EQ(Shade(Vec4(0.9f, 0.9f, 0.9f, 1.f), 3.f), Vec4(1.f));  // clamped
}

TEST(Icons, AnEllipseIsAPolygonOnItsOutline) {
  RecordingPen pen;
  pen.Ellipse(0.5f, 0.5f, 0.3f, 0.1f, Vec4(1.f));
  ASSERT_EQ(pen.shapes, 1);
  ASSERT_EQ(pen.points.size(), 24u);
  for (const Vec2& p : pen.points) {
    // Dividing by the radii maps the ellipse to a unit circle, where a point on the outline has
    // squared length 1.
    const float dx = (p.x - 0.5f) / 0.3f, dy = (p.y - 0.5f) / 0.1f;
    EXPECT_NEAR(dx * dx + dy * dy, 1.f, 1e-4f);
  }
}
