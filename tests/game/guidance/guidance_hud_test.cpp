/*
 * Builds the guidance HUD on a test canvas and checks its pieces as a player would meet them: text
 * found by path, rectangles in screen coordinates, and a simulated click. The builder returns
 * pointers to the objective, warning and notification parts, and the tests drive those and then
 * let world time pass for the slides. The arrow indicator comes from a separate builder and is
 * tied to an OffscreenIndicator made by its own test.
 */
#include <gtest/gtest.h>

#include "engine/render/offscreen_indicator.h"
#include "engine/ui/icons.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "game/presentation/icons.h"
#include "game/guidance/arrow_type.h"
#include "game/guidance/notification_manager.h"
#include "game/guidance/objective_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/scenes/guidance_hud.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

class GuidanceHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      hud = game::BuildGuidanceHud(s, canvas);
      // The button sits where a spawned warning passes on its way up, which the click test depends
      // on.
      game_test::MakeButton(s, "UnderTheWarnings", canvas, {960.f, 300.f});
    });
    world.Step();
  }
  TestWorld world;
  game::GuidanceHud hud;
};

TEST_F(GuidanceHudTest, PiecesAreWiredAndReachableThroughTheirInstances) {
  ASSERT_NE(hud.objectives, nullptr);
  ASSERT_NE(hud.warnings, nullptr);
  ASSERT_NE(hud.notifications, nullptr);
  EXPECT_EQ(ObjectiveManager::Instance.Get(), hud.objectives);
  EXPECT_EQ(WarningSpawner::instance.Get(), hud.warnings);
  EXPECT_EQ(NotificationManager::InstanceIfAny(), hud.notifications);
  EXPECT_TRUE(hud.objectives->objectiveText && hud.objectives->backgroundImage &&
              hud.objectives->completeObjectiveImage);
  // A negative x puts the hidden place to the left of the screen, matching the slide checked in
  // the next test.
  EXPECT_LT(hud.objectives->hiddenPositionX, 0.f);
  EXPECT_FALSE(engine::UiQuery::IsVisible("Canvas/NotificationStrip/Panel"));
}

TEST_F(GuidanceHudTest, ObjectiveShowsOnScreenAndHidesOffIt) {
  hud.objectives->SetObjective("Drive the <color=yellow><b>Truck</b></color>");
  world.RunFor(0.6f);
  EXPECT_EQ(engine::UiQuery::TextOf("Canvas/ObjectiveBanner/Background/Objective"),
            "Drive the <color=yellow><b>Truck</b></color>");
  // The rectangle is kept for both checks. Shown, its left edge is right of 0; hidden, even its
  // right edge is left of 0, so no part of the banner remains visible.
  auto* bg = hud.objectives->backgroundImage->Rect();
  EXPECT_GT(bg->ScreenRect().min.x, 0.f);
  hud.objectives->HideObjective();
  world.RunFor(0.6f);
  EXPECT_LT(bg->ScreenRect().max.x, 0.f);
}

TEST_F(GuidanceHudTest, WarningsUseTheirTemplateAndNeverBlockTheTapBelow) {
  engine::SceneObject* w = hud.warnings->SpawnWarning("Please Add More Material!");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(engine::UiQuery::TextOf(w->Path()), "Please Add More Material!");
  world.RunFor(0.2f);  // rising across the button
  engine::Vec2 centre;
  ASSERT_TRUE(engine::UiQuery::ScreenPoint("Canvas/UnderTheWarnings", {0.5f, 0.5f}, centre));
  // Proves the warning really covers the button's centre at this moment. Without it the click
  // below could succeed simply because nothing was in the way.
  ASSERT_TRUE(w->GetComponent<engine::RectNode>()->ScreenRect().Contains(centre));
  // Counting calls shows that the listener ran exactly once, beyond the click reporting success.
  int clicks = 0;
  world.Scene().Find("Canvas/UnderTheWarnings")->GetComponent<engine::Button>()->onClick.AddListener([&] {
    ++clicks;
  });
  EXPECT_TRUE(engine::UiQuery::Click("Canvas/UnderTheWarnings"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuidanceHudTest, NotificationStripSlidesOnScreen) {
  hud.notifications->ShowNotification("Contract done", 2.f, engine::Vec4(1.f));
  world.RunFor(0.6f);
  EXPECT_TRUE(engine::UiQuery::IsVisible("Canvas/NotificationStrip/Panel"));
  auto r =
      world.Scene().Find("Canvas/NotificationStrip/Panel")->GetComponent<engine::RectNode>()->ScreenRect();
  EXPECT_GT(r.min.x, 0.f);
  EXPECT_LT(r.max.x, 1920.f);
  // That makes 2.6 s since the call: the 2 s duration has run out and the slide out has had time
  // to end and hide the panel.
  world.RunFor(2.f);
  EXPECT_FALSE(engine::UiQuery::IsVisible("Canvas/NotificationStrip/Panel"));
}

TEST_F(GuidanceHudTest, ArrowIndicatorBindsItsPicturesToTheIndicator) {
  auto* ind = world.Scene().CreateObject("Indicators")->AddComponent<engine::OffscreenIndicator>();
  engine::SceneObject* arrows = game::BuildArrowIndicator(world.Scene(), ind);
  // Asking for a sprite also switches on the matching child, so Arrow1 is asked for last and its
  // child is checked afterwards.
  EXPECT_EQ(ind->SpriteFor(static_cast<int>(Arrows::Arrow2)), game::icons::kHand);
  EXPECT_EQ(ind->SpriteFor(static_cast<int>(Arrows::Arrow1)), engine::icons::kArrow);
  EXPECT_TRUE(arrows->FindChild("Arrow/Arrow1")->ActiveSelf());
}

}  // namespace
