/*
 * Checks the spawner's two effects on a simulated clock: a warning text that rises and vanishes,
 * and a pulse that shrinks and grows a UI item. The fixture builds a canvas holding the spawner's
 * layer and a button to pulse, then each test triggers an effect, advances time and reads back
 * positions or scale. PopUI records its item and running tween in the spawner, and StopPopUI works
 * on that same state, so the order of these calls matters.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/guidance/warning_spawner.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

class WarningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      engine::SceneObject* layer = s.CreateObject("Warnings", canvas);
      auto* rect = layer->AddComponent<engine::RectNode>();
      rect->Stretch();
      spawner = layer->AddComponent<WarningSpawner>();
      spawner->myPanelsParent = rect;
      spawner->warningTextPrefab.name = "Warning";
      spawner->warningTextPrefab.build = [](engine::Scene& sc, engine::Node* parent) {
        engine::SceneObject* o = sc.CreateObject("Warning", parent);
        // Placed off the spot where the spawner has to put it, so the anchor and position checks
        // cannot pass on the template's own values.
        o->AddComponent<engine::RectNode>()->Place({0.5f, 0.5f}, {7.f, 7.f}, {800.f, 60.f});
        o->AddComponent<engine::Text>();
        return o;
      };
      item = game_test::MakeUi(s, "SellButton", canvas);
    });
    world.Step();
  }
  // Finds live warnings by exact name, so the template has to name its object "Warning"; the layer
  // called "Warnings" does not match.
  std::vector<engine::SceneObject*> Warnings() {
    std::vector<engine::SceneObject*> out;
    for (auto* o : world.Scene().Objects()) {
      if (o->Name() == "Warning") out.push_back(o);
    }
    return out;
  }
  float Scale() const { return item->node().LocalScale().x; }
  TestWorld world;
  WarningSpawner* spawner = nullptr;
  engine::SceneObject* item = nullptr;
};

TEST_F(WarningTest, RisesFromTheBottomCentreWithTheExactTextAndGoesAfterTwoSeconds) {
  EXPECT_EQ(WarningSpawner::instance.Get(), spawner);
  engine::SceneObject* w = spawner->SpawnWarning("Please buy a deal first");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Parent(), &spawner->Owner());
  EXPECT_EQ(w->GetComponent<engine::Text>()->GetText(), "Please buy a deal first");
  auto* r = w->GetComponent<engine::RectNode>();
  EXPECT_EQ(r->anchorMin, engine::Vec2(0.5f, 0.f));
  EXPECT_EQ(r->anchorMax, engine::Vec2(0.5f, 0.f));
  EXPECT_EQ(r->pivot, engine::Vec2(0.5f, 0.f));
  EXPECT_EQ(r->anchoredPosition, engine::Vec2(0.f, -50.f));
  world.RunFor(1.f);
  EXPECT_GT(r->anchoredPosition.y, -50.f);
  EXPECT_LT(r->anchoredPosition.y, 500.f);
  // The text still exists at 1.9 s and is gone at 2.05 s, which brackets its two-second life.
  world.RunFor(0.9f);
  EXPECT_EQ(Warnings().size(), 1u);
  world.RunFor(0.15f);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(WarningTest, TwoWarningsRiseIndependently) {
  spawner->SpawnWarning("Close doors First");
  world.RunFor(1.f);
  spawner->SpawnWarning("Close doors First");  // no de-duplication
  auto both = Warnings();
  ASSERT_EQ(both.size(), 2u);
  // Relies on the scene listing objects in creation order: the first warning has a second's head
  // start, so it must be higher.
  EXPECT_GT(both[0]->GetComponent<engine::RectNode>()->anchoredPosition.y,
            both[1]->GetComponent<engine::RectNode>()->anchoredPosition.y);
  // At 2.1 s the first has expired while the second is only 1.1 s old; one more second removes
  // that too.
  world.RunFor(1.1f);
  ASSERT_EQ(Warnings().size(), 1u);
  world.RunFor(1.f);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(WarningTest, WithoutTemplateItLogsTheWarningAndMakesNothing) {
  spawner->warningTextPrefab = {};
  EXPECT_EQ(spawner->SpawnWarning("You are out of Energy"), nullptr);
  EXPECT_TRUE(world.Log().ContainsSubstring("\"You are out of Energy\""));
}

TEST_F(WarningTest, PopThreeHalfPulsesShrinksGrowsShrinksThenReturnsToFullSize) {
  // Each half pulse lasts 0.5 s, so the scale goes 1, 0.75, 1, 0.75. An odd count ends on the
  // small size, which is why a separate return to full size is needed.
  spawner->PopUI(item, 3);
  EXPECT_EQ(spawner->tweenItem.Get(), item);
  world.RunFor(0.5f);
  EXPECT_NEAR(Scale(), 0.75f, 0.02f);
  world.RunFor(0.5f);
  EXPECT_NEAR(Scale(), 1.f, 0.02f);
  world.RunFor(0.49f);
  EXPECT_NEAR(Scale(), 0.75f, 0.03f);
  world.RunFor(0.25f);  // the pop ended at 1.5 s and eased back over 0.2 s
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  EXPECT_FALSE(spawner->popTween);
  world.RunFor(1.f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
}

TEST_F(WarningTest, EndlessPopRunsUntilStopped) {
  spawner->PopUI(item, -1);
  // 10.5 s is 21 half pulses, an odd number, so the item is at its smallest. At 10 s it would be
  // at full size and the scale check would prove nothing.
  world.RunFor(10.5f);
  EXPECT_TRUE(spawner->popTween);
  EXPECT_LT(Scale(), 0.99f);
  spawner->StopPopUI();
  // Accepts either a cleared handle or one whose tween is dead.
  EXPECT_FALSE(spawner->popTween && spawner->popTween->IsAlive());
  world.RunFor(0.25f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  // A further second shows that no leftover pulse moves the item again.
  world.RunFor(1.f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
}

TEST_F(WarningTest, StopBeforeAnyPopDoesNothing) {
  spawner->StopPopUI();
  world.RunFor(0.5f);
  EXPECT_FLOAT_EQ(Scale(), 1.f);
}

TEST_F(WarningTest, PopRightAfterStopPulsesFromFullSize) {
  spawner->PopUI(item, -1);
  world.RunFor(0.3f);
  spawner->StopPopUI();
  // Called while the item is still partly shrunk. If that size were taken as the base, the scale
  // after a full pulse would come back below 1.
  spawner->PopUI(item, -1);
  world.RunFor(1.f);  // one shrink and one grow: back at the start of the pulse
  EXPECT_NEAR(Scale(), 1.f, 0.02f);
  world.RunFor(0.5f);
  EXPECT_NEAR(Scale(), 0.75f, 0.02f);
}

TEST_F(WarningTest, LastCreatedSpawnerIsTheInstance) {
  WarningSpawner* later = world.Scene().CreateObject("Other")->AddComponent<WarningSpawner>();
  // Read without a step in between, so the new spawner must take over as soon as it is added.
  EXPECT_EQ(WarningSpawner::instance.Get(), later);
}

}  // namespace
