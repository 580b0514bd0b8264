/*
 * Clicks radio and switch buttons and compares their state, pictures and events with what one
 * click should cause. The radio tests load a group whose selection component holds the radios in
 * order, and each radio reports its events to a counter of the same index. The toggle tests load
 * one switch with a sliding knob and two backgrounds, and sample the knob during and after its
 * move. Both fixtures step the world once after loading, so the components have started before a
 * test looks at them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ui_query.h"
#include "game/presentation/button_click_radio.h"
#include "game/presentation/toggle_button.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

struct RadioCounts {
  int selects = 0;
  int deselects = 0;
};

class RadioTest : public ::testing::Test {
 protected:
  void Load(int selectedIndex, int count = 4) {
    // Sized in full before loading, because the listeners keep pointers into this vector; growing
    // it afterwards would leave them dangling.
    counts.assign(static_cast<size_t>(count), {});
    radios.clear();
    world.Load([&, selectedIndex, count](engine::Scene& s) {
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      engine::SceneObject* group = s.CreateObject("Group", canvas);
      auto* sel = group->AddComponent<ButtonClickRadioSelection>();
      sel->selectedIndex = selectedIndex;
      for (int i = 0; i < count; ++i) {
        engine::SceneObject* b = game_test::MakeButton(s, "Radio" + std::to_string(i), group,
                                                       {200.f + 250.f * static_cast<float>(i), 540.f});
        auto* r = b->AddComponent<ButtonClickRadio>();
        // Only some radios have pictures: both must work.
        if (i % 2 == 0) {
          r->onImage = game_test::MakeUi(s, "On", b)->AddComponent<engine::Image>();
          r->offImage = game_test::MakeUi(s, "Off", b)->AddComponent<engine::Image>();
        }
        // Captured by value as a pointer, since i and the lambda's other locals are gone when the
        // event fires.
        RadioCounts* c = &counts[static_cast<size_t>(i)];
        r->onSelect.AddListener([c] { ++c->selects; });
        r->onDeselected.AddListener([c] { ++c->deselects; });
        // The order of adding fixes each radio's index, which is what selectedIndex refers to.
        sel->buttonClickRadios.push_back(r);
        radios.push_back(r);
      }
    });
    world.Step();
  }
  std::vector<bool> Selected() const {
    std::vector<bool> out;
    for (auto* r : radios) out.push_back(r->isSelected);
    return out;
  }
  TestWorld world;
  std::vector<ButtonClickRadio*> radios;
  std::vector<RadioCounts> counts;
};

TEST_F(RadioTest, StartsWithTheDesignersPickSelectedAndTheRestDeselected) {
  Load(2);
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, true, false}));
  EXPECT_TRUE(radios[2]->onImage->Owner().ActiveSelf());
  EXPECT_FALSE(radios[2]->offImage->Owner().ActiveSelf());
  // An unselected radio shows its off picture too, so exactly one of the two is visible in either
  // state.
  EXPECT_FALSE(radios[0]->onImage->Owner().ActiveSelf());
  EXPECT_TRUE(radios[0]->offImage->Owner().ActiveSelf());
}

TEST_F(RadioTest, ClickDeselectsEveryRadioOnceThenSelectsTheClickedOne) {
  Load(2);
  // Clears whatever start-up has counted, so the figures below belong to the click alone.
  for (auto& c : counts) c = {};
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Group/Radio0"));
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, false, false}));
  // The clicked radio is deselected once like the rest. It still ends up selected, which holds
  // only if the selection comes after the deselecting.
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i].deselects, 1) << i;
  EXPECT_EQ(counts[0].selects, 1);
  for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i].selects, 0) << i;
  EXPECT_TRUE(radios[0]->onImage->Owner().ActiveSelf());
  EXPECT_TRUE(radios[2]->offImage->Owner().ActiveSelf());
}

TEST_F(RadioTest, OutOfRangeStartIndexWarnsAndSelectsNone) {
  // Index 7 does not exist among 3 radios: the group warns, leaves all of them off and stays
  // usable.
  Load(7, 3);
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(world.Log().ContainsSubstring("selectedIndex 7 is outside the 3 radios"));
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Group/Radio1"));  // the group still works
  EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false}));
}

class ToggleTest : public ::testing::Test {
 protected:
  void Load(bool imageMoves, bool bgChanges = true) {
    world.Load([&, imageMoves, bgChanges](engine::Scene& s) {
      engine::SceneObject* b = game_test::MakeButton(s, "Switch", game_test::MakeCanvas(s));
      toggle = b->AddComponent<ToggleButton>();
      toggle->willImageMove = imageMoves;
      toggle->willBGChange = bgChanges;
      // The knob needs 0.2 s from side to side; the waits in the tests are chosen around this
      // figure.
      toggle->duration = 0.2f;
      toggle->leftLocalPos = {-40.f, 0.f, 0.f};
      toggle->rightLocalPos = {40.f, 0.f, 0.f};
      knob = game_test::MakeUi(s, "Knob", b, {0.f, 0.f}, {60.f, 60.f})->GetComponent<engine::RectNode>();
      // Starts on the left, the off side, to match the switch's initial state and its left
      // position.
      knob->anchoredPosition = {-40.f, 0.f};
      toggle->toggleImage = knob->Owner().AddComponent<engine::Image>();
      toggle->BGOn = game_test::MakeUi(s, "BGOn", b)->AddComponent<engine::Image>();
      toggle->BGOff = game_test::MakeUi(s, "BGOff", b)->AddComponent<engine::Image>();
      toggle->OnToggleOn.AddListener([this] { ++ons; });
      toggle->OnToggleOff.AddListener([this] { ++offs; });
    });
    world.Step();
  }
  bool BgOn() const { return toggle->BGOn->Owner().ActiveSelf(); }
  bool BgOff() const { return toggle->BGOff->Owner().ActiveSelf(); }
  TestWorld world;
  ToggleButton* toggle = nullptr;
  engine::RectNode* knob = nullptr;
  int ons = 0, offs = 0;
};

TEST_F(ToggleTest, ClicksFlipStateBackgroundsKnobAndEvents) {
  Load(true);
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Switch"));
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(ons, 1);
  EXPECT_TRUE(BgOn());
  EXPECT_FALSE(BgOff());
  // Half of the 0.2 s has passed, so the knob must be strictly between its ends; another 0.15 s
  // makes 0.25 s and it has arrived.
  world.RunFor(0.1f);
  EXPECT_GT(knob->anchoredPosition.x, -40.f);
  EXPECT_LT(knob->anchoredPosition.x, 40.f);
  world.RunFor(0.15f);
  EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 40.f);

  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Switch"));
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(offs, 1);
  EXPECT_FALSE(BgOn());
  EXPECT_TRUE(BgOff());
  world.RunFor(0.25f);
  EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -40.f);
}

TEST_F(ToggleTest, WithoutImageMoveOnlyBackgroundsAndEventChange) {
  Load(false);
  // Called directly instead of by a click. The knob must still be at its starting -40 well after a
  // move would have finished.
  toggle->ToggleOn();
  world.RunFor(0.5f);
  EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -40.f);
  EXPECT_TRUE(BgOn());
  EXPECT_FALSE(BgOff());
  EXPECT_EQ(ons, 1);
}

TEST_F(ToggleTest, WithoutBackgroundChangeThePicturesStay) {
  Load(true, false);
  // The starting visibility is read and not assumed, because the claim is only that toggling
  // leaves it alone.
  const bool on = BgOn(), off = BgOff();
  toggle->Toggle();
  EXPECT_EQ(BgOn(), on);
  EXPECT_EQ(BgOff(), off);
  // The switch starts off, so one toggle raises the on event even though the backgrounds do not
  // react.
  EXPECT_EQ(ons, 1);
}

TEST_F(ToggleTest, QuickOnOffEndsWithTheKnobOnTheOffSide) {
  Load(true);
  toggle->ToggleOn();
  // Three steps leave the knob on its way right when the switch is turned off. The 0.5 s
  // afterwards outlasts both moves, so a first move that kept running would show in the final
  // position.
  world.Step(3);
  toggle->ToggleOff();
  world.RunFor(0.5f);
  EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -40.f);
  EXPECT_FALSE(toggle->isOn);
}

}  // namespace
