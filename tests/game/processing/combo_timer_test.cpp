/*
 * Exercises the timer that chains quick right drops into combos and counts up the result panel.
 * The fixture loads the scene in its constructor, so a test starts with a running ComboTimer and
 * drives it by hand: AddCombos for a right drop, ShowWrongPlacementUI for a wrong one, RunFor to
 * let time pass. It then reads the visible label, the chime's playing position, the counters and
 * the panel's texts. The expected chains rest on the fixture's window of 2 s and shift if that
 * changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/processing/combo_timer.h"
#include "game/support/game_globals.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::SceneObject;
using Quillmoor::ComboTimer;
using testing_support::TestWorld;

namespace {

constexpr int kLabels = ComboTimer::kChainLength + 1;  // five chain positions and the wrong one

class ComboTimerTest : public ::testing::Test {
 protected:
  ComboTimerTest() {
    game_testing::ResetGameGlobals();
    world.Load([this](engine::Scene& s) {
      SceneObject* canvas = game_test::MakeCanvas(s);
      SceneObject* o = s.CreateObject("ComboTimer");
      chime = o->AddComponent<engine::AudioSource>();
      chime->playOnAwake = false;
      // Ten seconds of silence, 480000 samples, outlast the gaps in the chain tests, so a chime
      // once started plays on between drops and a restart is what brings Time() back near zero.
      chime->clip = engine::AudioClip::FromFloat("chime", 1, 48000, std::vector<float>(48000 * 10, 0.f));
      ok = game_test::MakeButton(s, "Ok", canvas);
      for (int i = 0; i < 4; ++i) {
        texts.push_back(
            game_test::MakeUi(s, "Result" + std::to_string(i), canvas)->AddComponent<engine::Text>());
      }
      combo = o->AddComponent<ComboTimer>();
      combo->comboSound = chime;
      combo->objOkBtn = ok;
      combo->sortedTrashText = texts[0];
      combo->bonusSortedTrashText = texts[1];
      combo->totalWeightText = texts[2];
      combo->successPercentageText = texts[3];
      combo->timerLimit = 2.f;
      Quillmoor::ComboText basket;
      for (int i = 0; i < kLabels; ++i) {
        SceneObject* label = s.CreateObject("Label" + std::to_string(i), o);
        label->SetActive(false);
        labels.push_back(label);
        basket.comboText.push_back(label);
      }
      // Entry 0 holds no labels, so a lookup under the wrong id cannot show the expected one.
      combo->comboTextClass = {Quillmoor::ComboText{}, basket};  // this basket is id 1
    });
    world.Step();
  }
  ~ComboTimerTest() override { game_testing::ResetGameGlobals(); }

  // Hides every label, makes the drop and returns the one label it showed (-1 for none).
  int Shown(bool right) {
    for (SceneObject* l : labels) l->SetActive(false);
    if (right)
      combo->AddCombos(1);
    else
      combo->ShowWrongPlacementUI(1);
    int shown = -1;
    for (int i = 0; i < kLabels; ++i)
      if (labels[static_cast<size_t>(i)]->ActiveSelf()) {
        EXPECT_EQ(shown, -1) << "two labels for one drop";
        shown = i;
      }
    return shown;
  }
  // The chime was started by the last drop (a restart puts it back to its beginning).
  bool ChimedNow() {
    // The step lets the source start or advance. A chime left from a drop 0.5 s earlier reads
    // about 0.5 and is not taken for a new one.
    world.Step();
    return chime->IsPlaying() && chime->Time() < 0.1f;
  }

  TestWorld world;
  ComboTimer* combo = nullptr;
  engine::AudioSource* chime = nullptr;
  SceneObject* ok = nullptr;
  std::vector<engine::Text*> texts;
  std::vector<SceneObject*> labels;
};

// Gaps, labels and chimes run in parallel, one entry per drop; `counts` has one per chain position
// and tells how often that position was reached.
struct ChainCase {
  const char* name;
  std::vector<float> gapsBefore;  // seconds before each right drop
  std::vector<int> labels;        // label index shown by each drop
  std::vector<bool> chimes;
  std::vector<int> counts;
};

class ComboChainTest : public ComboTimerTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ComboChainTest, LabelsChimesAndCountsFollowTheChain) {
  const ChainCase& c = GetParam();
  std::vector<int> shown;
  std::vector<bool> chimed;
  for (float gap : c.gapsBefore) {
    world.RunFor(gap);
    shown.push_back(Shown(true));
    chimed.push_back(ChimedNow());
  }
  EXPECT_EQ(shown, c.labels);
  EXPECT_EQ(chimed, c.chimes);
  EXPECT_EQ(combo->allComboCounts, c.counts);
  EXPECT_EQ(combo->sortedTrashCount, static_cast<int>(c.gapsBefore.size()));
}

// In SixQuick the first and sixth drops both land on position 1, hence a 2 in front. In
// WindowRunsOut the gap of 2.5 s exceeds the 2 s window, so the third drop is back at position 1
// and the counts are {2, 1, 0, 0, 0}.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboChainTest,
    ::testing::Values(
        ChainCase{"ThreeQuick", {0.f, 0.5f, 0.5f}, {0, 1, 2}, {false, true, true}, {1, 1, 1, 0, 0}},
        // After position 5 the chain starts again at 1, silently, still inside the window.
        ChainCase{"SixQuick",
                  {0.f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                  {0, 1, 2, 3, 4, 0},
                  {false, true, true, true, true, false},
                  {2, 1, 1, 1, 1}},
        ChainCase{"WindowRunsOut", {0.f, 0.5f, 2.5f}, {0, 1, 0}, {false, true, false}, {2, 1, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The right drops are about 1 s apart, inside the window. The second still gets index 1, so the
// wrong drop between them neither broke nor advanced the chain.
TEST_F(ComboTimerTest, AWrongDropShowsTheLastLabelAndLeavesTheChainAlone) {
  EXPECT_EQ(Shown(true), 0);
  world.RunFor(0.5f);
  EXPECT_EQ(Shown(false), kLabels - 1);
  world.RunFor(0.5f);
  EXPECT_EQ(Shown(true), 1);
  EXPECT_EQ(combo->sortedTrashCount, 2);
}

TEST_F(ComboTimerTest, ALabelHidesAfterItsTimeAndAReshowRestartsIt) {
  combo->AddCombos(1);
  world.RunFor(1.f);
  EXPECT_TRUE(labels[0]->ActiveSelf());
  world.RunFor(0.7f);
  EXPECT_FALSE(labels[0]->ActiveSelf());
  // Shown again 1 s into its time: the older hide must not cut the new showing short.
  combo->ShowWrongPlacementUI(1);
  // Shown at 0 s and again at 1 s: the first showing's hide would fall due by 1.7 s, so a label
  // still up at 2 s proves that the time restarted. It is gone by 2.7 s.
  world.RunFor(1.f);
  combo->ShowWrongPlacementUI(1);
  world.RunFor(1.f);
  EXPECT_TRUE(labels.back()->ActiveSelf());
  world.RunFor(0.7f);
  EXPECT_FALSE(labels.back()->ActiveSelf());
}

TEST_F(ComboTimerTest, ALabelStillShowingIsHiddenWhenTheTimerStops) {
  combo->AddCombos(1);
  combo->ShowWrongPlacementUI(1);
  world.RunFor(0.5f);
  ASSERT_TRUE(labels[0]->ActiveSelf());
  ASSERT_TRUE(labels.back()->ActiveSelf());
  combo->SetEnabled(false);  // the sorting view closes under it
  // Checked without a step in between, so the hiding has to happen within SetEnabled itself.
  EXPECT_FALSE(labels[0]->ActiveSelf());
  EXPECT_FALSE(labels.back()->ActiveSelf());
  combo->SetEnabled(true);
  combo->AddCombos(1);
  world.RunFor(1.f);
  EXPECT_TRUE(labels[0]->ActiveSelf()) << "shown again, with a fresh hide";
  world.RunFor(0.7f);
  EXPECT_FALSE(labels[0]->ActiveSelf());
}

TEST_F(ComboTimerTest, TheResultPanelCountsUpToWholeNumbers) {
  for (int i = 0; i < 7; ++i) combo->AddCombos(1);
  // Set by hand to make 7 right of 10, hence 70%. Seven drops at 0.5 kg weigh 3.5, the bonus of 7
  // brings that to 10.5, and the panel cuts the fractions off.
  combo->totalItems = 10;
  combo->SortedItemsWeight();
  EXPECT_FALSE(ok->ActiveSelf());
  world.RunFor(4.f);
  EXPECT_EQ(texts[0]->GetText(), "3KG");   // 3.5 kg
  EXPECT_EQ(texts[1]->GetText(), "7KG");   // one bonus per right drop
  EXPECT_EQ(texts[2]->GetText(), "10KG");  // 10.5 kg
  EXPECT_EQ(texts[3]->GetText(), "70%");
  EXPECT_FLOAT_EQ(combo->totalTrashWeight, 10.5f);
  EXPECT_TRUE(ok->ActiveSelf());
}

TEST_F(ComboTimerTest, ARunWithoutDropsReadsZeroPercent) {
  // Nothing was dropped, so the total is 0 and the percentage must not divide by it.
  combo->SortedItemsWeight();
  world.RunFor(4.f);
  EXPECT_EQ(texts[0]->GetText(), "0KG");
  EXPECT_EQ(texts[3]->GetText(), "0%");
}

TEST_F(ComboTimerTest, AResetStartsTheRunFromZero) {
  combo->AddCombos(1);
  combo->totalItems = 3;
  combo->SortedItemsWeight();
  world.RunFor(4.f);
  combo->ResetRun();
  EXPECT_EQ(combo->sortedTrashCount, 0);
  EXPECT_EQ(combo->totalItems, 0);
  EXPECT_EQ(combo->bonusSortedTrash, 0);
  EXPECT_EQ(combo->tempCount, 0);
  EXPECT_LE(combo->timer, 0.f);
  EXPECT_EQ(combo->allComboCounts, std::vector<int>(ComboTimer::kChainLength, 0));
  for (engine::Text* t : texts) EXPECT_EQ(t->GetText(), " ");
  EXPECT_FALSE(ok->ActiveSelf());
}

TEST(SuccessPercentageTest, TruncatedCappedAndZeroWithoutDrops) {
  struct Case {
    int sorted, total, percent;
  };
  // 33.3 and 66.7 are cut to 33 and 66, and 12 of 10 is capped at 100. The row 29 of 100 catches a
  // fraction scaled up afterwards: in double, 0.29 * 100 falls just short of 29 and would be cut
  // to 28.
  for (const Case& c : {Case{0, 0, 0}, Case{7, 10, 70}, Case{1, 3, 33}, Case{2, 3, 66}, Case{10, 10, 100},
                        Case{12, 10, 100}, Case{0, 5, 0}, Case{29, 100, 29}})
    EXPECT_EQ(ComboTimer::SuccessPercentage(c.sorted, c.total), c.percent) << c.sorted << "/" << c.total;
}

TEST_F(ComboTimerTest, TheComboBonusFactor) {
  // The counts are written directly, so no drops or waiting are needed. The result is text with
  // two decimals, which is why it is parsed before the range check.
  combo->allComboCounts = {2, 1, 0, 0, 0};
  combo->CalculateComboBonus();
  EXPECT_EQ(combo->updatedPercentage, "0.40");
  combo->allComboCounts = {11, 0, 0, 0, 0};
  combo->CalculateComboBonus();
  const float factor = std::stof(combo->updatedPercentage);
  EXPECT_GE(factor, 1.5f);
  EXPECT_LE(factor, 1.9f);
  EXPECT_EQ(combo->updatedPercentage.size(), 4u);
}

TEST_F(ComboTimerTest, TheFirstTimerIsTheInstance) {
  EXPECT_EQ(ComboTimer::instance.Get(), combo);
  // A later timer does not take over the instance, neither while the first lives nor after its
  // destruction, when the instance reads null.
  auto* second = world.Scene().CreateObject("Second")->AddComponent<ComboTimer>();
  EXPECT_EQ(ComboTimer::instance.Get(), combo);
  engine::Destroy(combo->Owner());
  world.Step();
  EXPECT_EQ(ComboTimer::instance.Get(), nullptr);
  (void)second;
}

}  // namespace
