#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_node.h"

namespace {

using engine::Vec2;

class UiLayout : public ::testing::Test {
 protected:
  void TearDown() override { engine::Screen::SetSize(1920, 1080); }
  engine::RectNode* Add(const std::string& name, engine::SceneObject* parent) {
    return e.Scenes().Active().CreateObject(name, parent)->AddComponent<engine::RectNode>();
  }
  engine::Engine e;
};

void ExpectRect(const engine::UiRect& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 0.01f);
  EXPECT_NEAR(r.min.y, min.y, 0.01f);
  EXPECT_NEAR(r.max.x, max.x, 0.01f);
  EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

TEST(CanvasScale, MatchesWidthAndHeightInLogSpace) {
  struct Case {
    Vec2 screen;
    float match, expected;
  } cases[] = {
      {{1920, 1080}, 0.5f, 1.f},      {{3840, 2160}, 0.5f, 2.f},     {{960, 540}, 0.5f, 0.5f},
      {{3840, 1080}, 0.f, 2.f},       {{3840, 1080}, 1.f, 1.f},      {{3840, 1080}, 0.5f, 1.41421f},
      {{1920, 2160}, 0.5f, 1.41421f}, {{1280, 720}, 0.5f, 0.66667f},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(engine::Canvas::ScaleFactorFor(c.screen, {1920, 1080}, c.match), c.expected, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

// A corner-anchored badge, a stretched panel with insets, and a child inside the scaled
// panel, checked at two window sizes.
TEST_F(UiLayout, AnchoredRectanglesAtTwoWindowSizes) {
  auto* canvasObj = e.Scenes().Active().CreateObject("Canvas");
  canvasObj->AddComponent<engine::Canvas>();

  auto* badge = Add("Badge", canvasObj);
  badge->Place({1.f, 1.f}, {-20.f, -10.f}, {200.f, 100.f});  // top right, inset

  auto* panel = Add("Panel", canvasObj);
  panel->Stretch(100.f, 50.f, 300.f, 150.f);
  panel->node().SetLocalScale({0.5f, 0.5f, 1.f});

  auto* child = Add("Child", panel->OwnerPtr());
  child->anchorMin = child->anchorMax = {0.f, 0.f};
  child->pivot = {0.f, 0.f};
  child->anchoredPosition = {10.f, 20.f};
  child->sizeDelta = {100.f, 40.f};

  engine::Screen::SetSize(1920, 1080);
  ExpectRect(badge->ScreenRect(), {1700, 970}, {1900, 1070});
  ExpectRect(panel->LocalRect(), {100, 50}, {1620, 930});
  // Panel centre (860, 490); half-scaled about it.
  ExpectRect(panel->ScreenRect(), {480, 270}, {1240, 710});
  ExpectRect(child->ScreenRect(), {485, 280}, {535, 300});

  // Half the pixels: canvas scale 0.5, every rectangle halves.
  engine::Screen::SetSize(960, 540);
  ExpectRect(badge->ScreenRect(), {850, 485}, {950, 535});
  ExpectRect(panel->ScreenRect(), {240, 135}, {620, 355});
  ExpectRect(child->ScreenRect(), {242.5f, 140}, {267.5f, 150});

  // Wider window: scale sqrt(2) (match 0.5); the canvas is wider in reference units, so the
  // right-anchored badge moves right while keeping its inset.
  engine::Screen::SetSize(3840, 1080);
  float s = std::sqrt(2.f);
  ExpectRect(badge->ScreenRect(), {3840 - 220 * s, 1080 - 110 * s}, {3840 - 20 * s, 1080 - 10 * s});
}

TEST_F(UiLayout, PivotAndAnchorsBetweenCorners) {
  auto* canvasObj = e.Scenes().Active().CreateObject("Canvas");
  canvasObj->AddComponent<engine::Canvas>();
  auto* bar = Add("Bar", canvasObj);
  // Spans the middle half horizontally, 40 high, pivot at the bottom left.
  bar->anchorMin = {0.25f, 0.5f};
  bar->anchorMax = {0.75f, 0.5f};
  bar->pivot = {0.f, 0.f};
  bar->sizeDelta = {0.f, 40.f};
  bar->anchoredPosition = {0.f, 10.f};
  ExpectRect(bar->ScreenRect(), {480, 550}, {1440, 590});
}

}  // namespace
