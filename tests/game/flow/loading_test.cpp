/*
 * Checks that Loading fills an image over its duration in scaled game time, then raises its
 * completion event and switches to the configured scene. Build assembles a minimal canvas, bar and
 * Loading component, and marker scenes stand in for the destinations so that a switch shows in the
 * active scene's name. The last test runs the real splash scene the same way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/services/app_services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "game/flow/loading.h"
#include "game/scenes/splash_scene.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Engine().Scenes().Register("Next", [](engine::Scene& s) { s.CreateObject("NextMarker"); });
  }
  // The time scale is static engine state; left at 0 it would freeze whatever test runs next.
  void TearDown() override { engine::Time::SetTimeScale(1.f); }

  void Build(float duration) {
    world.Load([this, duration](engine::Scene& s) {
      engine::SceneObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<engine::Canvas>();
      engine::SceneObject* bar = s.CreateObject("Bar", canvas);
      bar->AddComponent<engine::RectNode>();
      image = bar->AddComponent<engine::Image>();
      image->fillMethod = engine::FillMethod::Horizontal;
      image->fillAmount = 0.7f;  // whatever the designer left there
      loading = s.CreateObject("Loading")->AddComponent<Loading>();
      loading->loadingSlider = image;
      loading->duration = duration;
      loading->sceneToLoad = "Next";
      loading->onLoadingComplete.AddListener([this] { ++completions; });
    });
  }
  const std::string& Active() { return world.Engine().Scenes().ActiveName(); }

  TestWorld world;
  engine::Image* image = nullptr;
  Loading* loading = nullptr;
  int completions = 0;
};

TEST_F(LoadingTest, TheBarFillsOverItsDurationThenTheNextSceneLoads) {
  Build(5.f);
  // The 0.7 set in Build is already gone before the first explicit step.
  EXPECT_FLOAT_EQ(image->fillAmount, 0.f);
  std::vector<float> fills;
  // At 60 frames per second 5 s is 300 frames, so the first frame shows 1/300 and frame 294 shows
  // 0.98, with the scene not yet switched.
  for (int i = 0; i < 294; ++i) {  // 4.9 s
    world.Step(1);
    fills.push_back(image->fillAmount);
  }
  EXPECT_NEAR(fills.front(), 1.f / 300.f, 1e-4f);
  for (size_t i = 1; i < fills.size(); ++i) ASSERT_GT(fills[i], fills[i - 1]) << "frame " << i;
  EXPECT_NEAR(fills.back(), 0.98f, 1e-3f);
  EXPECT_EQ(Active(), "Test");
  EXPECT_EQ(completions, 0);

  // Passes 5 s and ends at 5.1 s. From here the test reads just the active name and its own
  // counter, not the old scene's image.
  world.RunFor(0.2f);
  EXPECT_EQ(Active(), "Next");
  EXPECT_EQ(completions, 1);
}

TEST_F(LoadingTest, AtTimeScaleZeroItNeverCompletes) {
  Build(5.f);
  engine::Time::SetTimeScale(0.f);
  // Twenty seconds is four times the duration, yet with scaled time standing still the bar does
  // not move.
  world.RunFor(20.f);
  EXPECT_EQ(Active(), "Test");
  EXPECT_FLOAT_EQ(image->fillAmount, 0.f);
  EXPECT_EQ(completions, 0);
}

TEST_F(LoadingTest, AZeroDurationLoadsOnTheFirstFrameWithAFullBar) {
  Build(0.f);
  bool fullWhenDone = false;
  // The bar is sampled inside the completion event, while its scene is still there. A zero
  // duration must give 1 and not the result of 0/0.
  loading->onLoadingComplete.AddListener([this, &fullWhenDone] { fullWhenDone = image->fillAmount == 1.f; });
  world.Step(2);
  EXPECT_TRUE(fullWhenDone);
  EXPECT_EQ(Active(), "Next");
  EXPECT_EQ(completions, 1);
}

TEST_F(LoadingTest, TheTargetFrameRateFollowsTheScreen) {
  const int before = engine::Screen::RefreshRate();
  // Set before Build because the component reads the rate when it starts. The old value is put
  // back as Screen is static too.
  engine::Screen::SetRefreshRate(144);
  Build(5.f);
  EXPECT_EQ(engine::App::Of(world.Engine()).TargetFrameRate(), 144);
  engine::Screen::SetRefreshRate(before);
}

TEST_F(LoadingTest, TheSplashSceneOpensTheMainMenu) {
  world.Engine().Scenes().Register("Main Menu", [](engine::Scene& s) { s.CreateObject("MenuMarker"); });
  world.Load(game::BuildSplash);
  // The two runs bracket the splash time, checking 0.1 s before it and 0.1 s after it.
  world.RunFor(game::kSplashSeconds - 0.1f);
  EXPECT_EQ(Active(), "Test");
  world.RunFor(0.2f);
  EXPECT_EQ(Active(), "Main Menu");
}

}  // namespace
