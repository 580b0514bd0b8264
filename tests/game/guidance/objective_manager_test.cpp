/*
 * Checks the objective banner's life: hidden at the start, slid in with text and sound, ticked off
 * on completion, then slid out or handed on to the next objective. The fixture builds the banner
 * by hand and wires it to the manager before the first step. Tests then advance the world and read
 * the banner's x, the tick's scale, the text and the audio sources. Load has to be called first in
 * each fixture test, because the pointers stay null until then.
 */
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/guidance/objective_manager.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

constexpr float kHidden = -900.f;
constexpr float kShown = 40.f;
// Slides may change only x, so this height has to be unchanged afterwards.
constexpr float kY = -150.f;

class ObjectiveTest : public ::testing::Test {
 protected:
  // Without audio the audio pointer stays null, so Src is only of use after a load with sound.
  void Load(bool withAudio = true) {
    world.Load([&, withAudio](engine::Scene& s) {
      if (withAudio)
        audio = game_test::MakeAudio(s, {SoundName::ShowObjective, SoundName::CompleteObjective});
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      engine::SceneObject* root = s.CreateObject("Objectives", canvas);
      manager = root->AddComponent<ObjectiveManager>();
      engine::SceneObject* bg = game_test::MakeUi(s, "Banner", canvas);
      rect = bg->GetComponent<engine::RectNode>();
      // An x of 123 is neither the hidden nor the shown place, so finding the banner at -900
      // proves the manager put it there.
      rect->anchoredPosition = {123.f, kY};
      manager->backgroundImage = bg->AddComponent<engine::Image>();
      manager->objectiveText = game_test::MakeUi(s, "Text", bg)->AddComponent<engine::Text>();
      tick = game_test::MakeUi(s, "Tick", bg);
      // The tick starts at scale zero, out of sight until a completion grows it to 1.
      tick->node().SetLocalScale(engine::Vec3(0.f));
      manager->completeObjectiveImage = tick->AddComponent<engine::Image>();
      manager->hiddenPositionX = kHidden;
      manager->shownPositionX = kShown;
    });
    world.Step();
  }
  float X() const { return rect->anchoredPosition.x; }
  float TickScale() const { return tick->node().LocalScale().x; }
  std::string TextNow() const { return manager->objectiveText->GetText(); }
  engine::AudioSource* Src(SoundName n) { return game_test::SourceOf(audio, n); }

  TestWorld world;
  AudioManager* audio = nullptr;
  ObjectiveManager* manager = nullptr;
  engine::RectNode* rect = nullptr;
  engine::SceneObject* tick = nullptr;
};

TEST_F(ObjectiveTest, StartsHiddenKeepingItsHeight) {
  Load();
  EXPECT_EQ(ObjectiveManager::Instance.Get(), manager);
  EXPECT_FLOAT_EQ(X(), kHidden);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, kY);
}

TEST_F(ObjectiveTest, SetObjectiveTwiceReplacesTextStaysShownAndPlaysTheSoundEachTime) {
  Load();
  manager->SetObjective("Go to the <color=yellow><b>Truck</b></color>");
  EXPECT_EQ(TextNow(), "Go to the <color=yellow><b>Truck</b></color>");
  world.Step();
  ASSERT_NE(Src(SoundName::ShowObjective), nullptr);
  EXPECT_TRUE(Src(SoundName::ShowObjective)->IsPlaying());
  world.RunFor(0.25f);
  EXPECT_GT(X(), kHidden);
  world.RunFor(0.3f);
  EXPECT_FLOAT_EQ(X(), kShown);
  // Kept so that the second call can be told apart from a sound that simply plays on: a restarted
  // clip reads a smaller time.
  const float playedFor = Src(SoundName::ShowObjective)->Time();
  EXPECT_GT(playedFor, 0.4f);

  manager->SetObjective("Open the laptop");
  world.Step();
  EXPECT_EQ(TextNow(), "Open the laptop");
  EXPECT_LT(Src(SoundName::ShowObjective)->Time(), playedFor);  // started over
  for (int i = 0; i < 40; ++i) {
    world.Step();
    // out-back overshoots a little, but it never leaves the shown place for the hidden one
    EXPECT_GT(X(), kShown - 100.f);
  }
  EXPECT_FLOAT_EQ(X(), kShown);
}

TEST_F(ObjectiveTest, HideSlidesOutAndLeavesTheText) {
  Load();
  manager->SetObjective("Sort the paper");
  world.RunFor(0.6f);
  manager->HideObjective();
  world.RunFor(0.6f);
  EXPECT_FLOAT_EQ(X(), kHidden);
  EXPECT_EQ(TextNow(), "Sort the paper");
}

TEST_F(ObjectiveTest, CompleteShowsTheTickForAboutOneAndAHalfSecondsThenContinues) {
  Load();
  manager->SetObjective("Pick up the trash");
  world.RunFor(0.6f);
  int calls = 0;
  float calledAt = -1.f;
  // Measured on the engine's clock, which the world steps, so the result does not depend on how
  // fast the test runs.
  const float start = engine::Time::Now();
  manager->CompleteObjective([&] {
    ++calls;
    calledAt = engine::Time::Now() - start;
  });
  EXPECT_EQ(TextNow(), "");  // gone at once
  world.Step();
  EXPECT_TRUE(Src(SoundName::CompleteObjective)->IsPlaying());
  EXPECT_TRUE(Src(SoundName::ShowObjective)->IsPlaying());
  world.RunFor(0.55f);
  EXPECT_NEAR(TickScale(), 1.f, 1e-4f);
  // Close to the 1.5 s mark but short of it: the callback has not run and the banner has not begun
  // to leave.
  world.RunFor(0.85f);  // ~1.42 s
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(X(), kShown);
  world.RunFor(0.2f);  // ~1.62 s
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(calledAt, 1.5f, 0.1f);
  // About 2.2 s after completion the tick has shrunk away and the banner is out.
  world.RunFor(0.6f);
  EXPECT_NEAR(TickScale(), 0.f, 1e-4f);
  EXPECT_FLOAT_EQ(X(), kHidden);
  // A long extra run shows that the callback does not come a second time.
  world.RunFor(3.f);
  EXPECT_EQ(calls, 1);
}

TEST_F(ObjectiveTest, EmptyCallbackJustHides) {
  Load(false);  // and no audio manager: the effect runs alone
  manager->SetObjective("x");
  manager->CompleteObjective({});
  world.RunFor(2.5f);
  EXPECT_FLOAT_EQ(X(), kHidden);
  EXPECT_EQ(TextNow(), "");
}

TEST_F(ObjectiveTest, NextObjectiveSetFromTheCallbackEndsShownWithTheNewText) {
  Load();
  manager->SetObjective("First");
  world.RunFor(0.6f);
  // The callback slides the banner in while the completion effect is still ending. The effect must
  // not pull the new objective out again, and running to 2.5 s, about a second past the callback,
  // leaves time for that to show.
  manager->CompleteObjective([&] { manager->SetObjective("Second"); });
  world.RunFor(2.5f);
  EXPECT_EQ(TextNow(), "Second");
  EXPECT_FLOAT_EQ(X(), kShown);
}

TEST(ObjectiveInstanceTest, ASecondManagerRemovesItsOwnObject) {
  TestWorld world;
  ObjectiveManager *first = nullptr, *second = nullptr;
  world.Load([&](engine::Scene& s) {
    first = s.CreateObject("A")->AddComponent<ObjectiveManager>();
    // The second manager finds the instance taken. Its whole object is gone after the next step,
    // and the first keeps the instance.
    second = s.CreateObject("B")->AddComponent<ObjectiveManager>();
  });
  EXPECT_EQ(ObjectiveManager::Instance.Get(), first);
  world.Step();
  EXPECT_EQ(world.Scene().Find("B"), nullptr);
  EXPECT_EQ(ObjectiveManager::Instance.Get(), first);
  (void)second;
}

}  // namespace
