#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_query.h"
#include "game/scenes/splash_scene.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// The window's first picture stands in for the splash until the scene draws: each of its
// shapes must lie exactly where the scene then draws the same element, on every screen shape.
TEST(SplashBootFrameTest, ItsShapesLieWhereTheSplashDrawsThem) {
  const struct {
    int w, h;
  } screens[] = {{1280, 720}, {800, 600}, {2400, 1080}, {2560, 1440}};
  const char* elements[] = {"Canvas/Band", "Canvas/LoadingBar"};
  // The screen is shared by every test in the process: put back the size it had.
  const int width = engine::Screen::Width(), height = engine::Screen::Height();
  const engine::BootFrame boot = game::SplashBootFrame();
  ASSERT_EQ(boot.rects.size(), std::size(elements));
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
    engine::Screen::SetSize(screen.w, screen.h);
    TestWorld world;
    world.Load(game::BuildSplash);
    world.Step(1);
    const std::vector<engine::UiRect> rects = engine::BootFrameScreenRects(
        boot, engine::Vec2(static_cast<float>(screen.w), static_cast<float>(screen.h)));
    for (size_t i = 0; i < rects.size(); ++i) {
      SCOPED_TRACE(elements[i]);
      engine::SceneObject* o = engine::UiQuery::Find(elements[i]);
      ASSERT_NE(o, nullptr);
      const engine::UiRect drawn = o->GetComponent<engine::RectNode>()->ScreenRect();
      EXPECT_NEAR(rects[i].min.x, drawn.min.x, 0.5f);
      EXPECT_NEAR(rects[i].min.y, drawn.min.y, 0.5f);
      EXPECT_NEAR(rects[i].max.x, drawn.max.x, 0.5f);
      EXPECT_NEAR(rects[i].max.y, drawn.max.y, 0.5f);
    }
  }
  engine::Screen::SetSize(width, height);
}

}  // namespace
