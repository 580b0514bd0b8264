// The arc a picked item flies along, and the blinking highlight of trash waiting to be found.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "trash_pick_fixture.h"

namespace {

using trash_testing::TrashPickTest;

class ArcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trash_testing::ResetTrashGlobals();
    world.Load([this](engine::Scene& s) {
      jump = s.CreateObject("JumpController")->AddComponent<JumpController>();
      flyer = s.CreateObject("Flyer");
      holder = s.CreateObject("Holder");
      // The holder stands away from the origin, so a reparent that kept the local position instead
      // of the world one would visibly move the flyer.
      holder->node().SetPosition({5.f, 0.f, 0.f});
    });
    world.Step(1);
  }
  void TearDown() override { trash_testing::ResetTrashGlobals(); }

  testing_support::TestWorld world;
  JumpController* jump = nullptr;
  engine::SceneObject* flyer = nullptr;
  engine::SceneObject* holder = nullptr;
};

TEST_F(ArcTest, FollowsTheLineWithASineBumpAndLandsAMetreUnderTheEnd) {
  EXPECT_EQ(JumpController::instance.Get(), jump);
  jump->duration = 2.f;
  jump->slopeHeight = 1.f;
  const engine::Vec3 p0{1.f, 0.5f, 0.f};
  flyer->node().SetPosition(p0);
  const engine::Vec3 end{1.f, 3.5f, -4.f};
  // The arc aims one metre below the given end, so here it runs from y = 0.5 to y = 2.5.
  const engine::Vec3 p1 = end - engine::Vec3(0.f, 1.f, 0.f);
  jump->JumpObject(flyer, end, nullptr, false);

  const float dt = world.FrameTime();
  int done = 0;
  for (int frames : {15, 60, 105}) {
    world.Step(frames - done);
    done = frames;
    // At 60 frames a second and a duration of 2 s, frames 15, 60 and 105 are t = 0.125, 0.5 and
    // 0.875. At t = 0.5 the line is at y = 1.5 and the bump adds 1, giving 2.5.
    const float t = static_cast<float>(frames) * dt / 2.f;
    const engine::Vec3 expected = p0 + t * (p1 - p0) + engine::Vec3(0.f, std::sin(t * 3.14159265f), 0.f);
    EXPECT_LT(glm::length(flyer->node().Position() - expected), 1e-3f) << "after " << frames << " frames";
    EXPECT_TRUE(flyer->ActiveSelf());
  }
  // Frame 60 is the top of the bump: the line's middle plus the full height. Past the
  // duration the object sits at the end and is switched off.
  world.Step(130 - done);
  EXPECT_LT(glm::length(flyer->node().Position() - p1), 1e-5f);
  EXPECT_FALSE(flyer->ActiveSelf());
}

TEST_F(ArcTest, WithObjectDisableItReparentsFirstAndShowsTheObjectOnLanding) {
  jump->duration = 0.5f;
  flyer->node().SetPosition({0.f, 1.f, 0.f});
  // The flyer starts switched off, which makes its being active after landing the work of the last
  // argument, true here; with false, as in the test above, landing switches it off.
  flyer->SetActive(false);
  jump->JumpObject(flyer, {2.f, 2.f, 2.f}, holder, true);
  EXPECT_EQ(flyer->Parent(), holder);
  EXPECT_LT(glm::length(flyer->node().Position() - engine::Vec3(0.f, 1.f, 0.f)), 1e-5f) << "world pose kept";
  world.RunFor(0.6f);
  EXPECT_TRUE(flyer->ActiveSelf());
  EXPECT_LT(glm::length(flyer->node().Position() - engine::Vec3(2.f, 1.f, 2.f)), 1e-5f);
}

TEST_F(ArcTest, AnObjectDestroyedInFlightEndsItsArc) {
  jump->JumpObject(flyer, {0.f, 2.f, -3.f}, nullptr, false);
  world.Step(10);
  engine::Destroy(flyer);
  // Frames go on after the destruction, so an arc still holding the object would try to move it
  // here.
  world.RunFor(2.5f);  // nothing touches the destroyed object
  EXPECT_EQ(world.Scene().Find("Flyer"), nullptr);
}

TEST_F(TrashPickTest, TrashBlinksOffThreeSecondsThenOnOneAndAHalf) {
  Build();
  Quillmoor::TrashableItem* item = Item("PlasticJug");
  world.Step(1);
  engine::Outline* outline = item->highLightOutline.Get();
  ASSERT_NE(outline, nullptr);
  outline->SetEnabled(true);
  item->StartHighlighter();
  EXPECT_FALSE(outline->Enabled()) << "the blink starts dark";

  // (seconds since the start, lit) — frame boundaries kept away from the switch times.
  const std::pair<float, bool> timeline[] = {{2.9f, false}, {3.1f, true},  {4.4f, true},
                                             {4.6f, false}, {7.4f, false}, {7.6f, true}};
  float now = 0.f;
  for (auto [at, lit] : timeline) {
    // Times in the table count from the start, so only the difference to the previous sample is
    // run.
    world.RunFor(at - now);
    now = at;
    EXPECT_EQ(outline->Enabled(), lit) << "at " << at << " s";
  }
}

TEST_F(TrashPickTest, StartingTheBlinkAgainRestartsItInsteadOfRunningTwo) {
  Build();
  Quillmoor::TrashableItem* item = Item("PlasticJug");
  world.Step(1);
  engine::Outline* outline = item->highLightOutline.Get();
  item->StartHighlighter();
  world.RunFor(2.f);
  item->StartHighlighter();
  world.RunFor(1.5f);  // 3.5 s after the first start, 1.5 s after the second
  // The first blink would be lit now, between 3 and 4.5 s, so darkness shows it was stopped.
  EXPECT_FALSE(outline->Enabled());
  world.RunFor(1.7f);  // 3.2 s after the second start
  // The second blink has just turned on, whereas the first, at 5.2 s, would be dark again.
  EXPECT_TRUE(outline->Enabled());
}

TEST_F(TrashPickTest, EnablingAnItemSetsItsJumpPowerAndTheSceneAnimationsMoveTheModel) {
  Build();
  Quillmoor::TrashableItem* item = Item("MetalCan");
  EXPECT_FLOAT_EQ(item->jumpPower, 0.2f);
  EXPECT_EQ(item->numJumps, 1);
  // The duration is set before DoScale so that the 0.6 s run outlasts the animation, which shrinks
  // the model to 0.1 and then switches it off.
  item->duration = 0.5f;
  item->DoScale();
  world.RunFor(0.6f);
  EXPECT_NEAR(item->model->node().LocalScale().x, 0.1f, 1e-4f);
  EXPECT_FALSE(item->model->ActiveSelf());
}

}  // namespace
