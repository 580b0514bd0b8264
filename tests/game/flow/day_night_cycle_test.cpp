/*
 * Runs the clock and the sleep transition in a test world and checks displayed text, saved
 * counters and events at chosen moments. One second of scaled time is one game minute, and the day
 * runs from 09:00 to 21:00, where the clock stops until a new day starts. Saved time and the
 * tutorial flag go through Settings, so a test writes them before calling Load. Sleeping means
 * activating the transition object, which fades, resets the player and, at night, ends with the
 * next morning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/screen_transition.h"
#include "game/scenes/clock_hud.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Hours 0 and 12 both read as 12, and the change to PM comes at noon: 11:59 is AM, 12:00 is PM,
// and 13 becomes 01. The cases sit on both sides of these edges.
TEST(DayNightCycleText, TwelveHourClock) {
  struct Case {
    int hours, minutes;
    const char* text;
  };
  const Case cases[] = {{0, 0, "12:00 AM"},  {0, 5, "12:05 AM"},   {9, 0, "09:00 AM"},  {11, 59, "11:59 AM"},
                        {12, 0, "12:00 PM"}, {12, 30, "12:30 PM"}, {13, 0, "01:00 PM"}, {20, 59, "08:59 PM"},
                        {21, 0, "09:00 PM"}, {23, 59, "11:59 PM"}};
  for (const Case& c : cases)
    EXPECT_EQ(DayNightCycle::TimeText(c.hours, c.minutes), c.text) << c.hours << ":" << c.minutes;
  EXPECT_EQ(DayNightCycle::DayText(1), "Day 1");
  EXPECT_EQ(DayNightCycle::DayText(12), "Day 12");
}

// The clock and the transition screen as the HUD builds them, on a bare canvas.
class ClockTest : public ::testing::Test {
 protected:
  // The time scale is shared by the whole process. One test sets it to 0, which would freeze the
  // clocks of later tests if it weren't restored.
  void SetUp() override { engine::Time::SetTimeScale(1.f); }
  void TearDown() override { engine::Time::SetTimeScale(1.f); }

  engine::Settings& Store() { return engine::Settings::Current(); }
  void CompleteTutorial() { Store().SetInt("IsTutorialCompleted", 1); }
  void SaveTime(int day, int hours, int minutes) {
    Store().SetInt("DayCount", day);
    Store().SetInt("Hours", hours);
    Store().SetInt("Minutes", minutes);
  }
  // Listeners are attached inside the callback, before the start-up step, so the clock's very
  // first report is recorded too. Settings written after this call are too late to be the starting
  // time.
  void Load() {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      clock = game::BuildClockHud(s, canvas);
      transition = game::BuildTransitionScreen(s, canvas);
      clock->onDayOrNight.AddListener([this](bool night) { calls.push_back(night); });
      transition->onResetPlayer.AddListener([this] { ++resets; });
      transition->onTransitionScreenActive.AddListener([this] { ++fadesDone; });
    });
    world.Step();  // start-up
  }
  std::string Time() { return clock->timeText->GetText(); }
  std::string Day() { return clock->dayCountText->GetText(); }
  float Alpha() { return transition->fadeImage->color.w; }
  bool Shown() { return transition->Owner().ActiveSelf(); }
  void Sleep() { transition->Owner().SetActive(true); }

  TestWorld world;
  DayNightCycle* clock = nullptr;
  ScreenTransition* transition = nullptr;
  // One entry per onDayOrNight call, true for night.
  std::vector<bool> calls;
  int resets = 0;
  // Goes up at the end of the fade to black and again at the end of the fade back, so a full
  // transition adds two.
  int fadesDone = 0;
};

TEST_F(ClockTest, FirstStartShowsNineInTheMorningOfDayOne) {
  CompleteTutorial();
  Load();
  EXPECT_EQ(DayNightCycle::instance.Get(), clock);
  EXPECT_EQ(DayNightCycle::Instance(), clock);
  EXPECT_EQ(Time(), "09:00 AM");
  EXPECT_EQ(Day(), "Day 1");
  ASSERT_EQ(calls, std::vector<bool>{false});
  // The extra 0.05 s puts the check safely past the tick at 1 s. With the 59 s below, the total is
  // 60.05 s, hence 60 minutes on the display.
  world.RunFor(1.05f);
  EXPECT_EQ(Time(), "09:01 AM");
  world.RunFor(59.f);
  EXPECT_EQ(Time(), "10:00 AM");
  EXPECT_FALSE(clock->isNight);
}

TEST_F(ClockTest, AFullDayIs720TicksAndStopsAtNinePm) {
  CompleteTutorial();
  Load();
  world.RunFor(719.5f);
  EXPECT_EQ(Time(), "08:59 PM");
  EXPECT_FALSE(clock->isNight);
  world.RunFor(0.6f);
  EXPECT_EQ(Time(), "09:00 PM");
  EXPECT_TRUE(clock->isNight);
  // 720 day ticks, the night tick (reported as day, then night), and nothing after it.
  world.RunFor(30.f);
  EXPECT_EQ(Time(), "09:00 PM");
  ASSERT_EQ(calls.size(), 722u);
  // Entries 0 to 719 belong to the displays from 09:00 to 20:59. Entry 720 is the day report made
  // at 21:00, and 721 the night report that follows it.
  EXPECT_FALSE(calls[720]);
  EXPECT_TRUE(calls[721]);
}

TEST_F(ClockTest, NightfallShowsEightFiftyNineThenNineAndStops) {
  CompleteTutorial();
  SaveTime(3, 20, 59);
  Load();
  EXPECT_EQ(Time(), "08:59 PM");
  EXPECT_EQ(Day(), "Day 3");
  EXPECT_FALSE(clock->isNight);
  world.RunFor(1.05f);
  EXPECT_EQ(Time(), "09:00 PM");
  EXPECT_TRUE(clock->isNight);
  // The first false comes from showing 20:59 at start-up; false and then true both come from the
  // tick that shows 21:00.
  EXPECT_EQ(calls, (std::vector<bool>{false, false, true}));
  world.RunFor(5.f);
  EXPECT_EQ(Time(), "09:00 PM");
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ClockTest, ASavedNightIsNightAtOnce) {
  CompleteTutorial();
  // One minute past nightfall, so the night check has to accept times after 21:00 and not just the
  // exact minute.
  SaveTime(2, 21, 1);
  Load();
  EXPECT_EQ(Time(), "09:01 PM");
  EXPECT_TRUE(clock->isNight);
}

TEST_F(ClockTest, WaitsForTheTutorialWithoutTickingOrShowing) {
  Load();
  world.RunFor(5.f);
  EXPECT_EQ(Time(), "");
  EXPECT_TRUE(calls.empty());
  CompleteTutorial();
  // A single step is enough for the clock to notice the flag. The five seconds spent waiting are
  // not caught up: the display starts at 09:00, and 2.05 s later reads 09:02.
  world.Step(1);
  EXPECT_EQ(Time(), "09:00 AM");
  EXPECT_EQ(Day(), "Day 1");
  world.RunFor(2.05f);
  EXPECT_EQ(Time(), "09:02 AM");
}

TEST_F(ClockTest, StopsWhileTimeIsFrozen) {
  CompleteTutorial();
  Load();
  engine::Time::SetTimeScale(0.f);
  world.RunFor(5.f);
  EXPECT_EQ(Time(), "09:00 AM");
}

TEST_F(ClockTest, SavesTheCountersOnPauseAndQuit) {
  CompleteTutorial();
  SaveTime(4, 10, 30);
  Load();
  world.RunFor(0.5f);
  // The counters run a minute ahead of the display: 10:30 shown, 10:31 held.
  EXPECT_EQ(Time(), "10:30 AM");
  // Overwrites the stored time with zeros, so the numbers read back below can only come from the
  // save made on pause. The same is done before quitting.
  SaveTime(0, 0, 0);
  world.Engine().SendApplicationPause(true);
  EXPECT_EQ(Store().GetInt("DayCount"), 4);
  EXPECT_EQ(Store().GetInt("Hours"), 10);
  EXPECT_EQ(Store().GetInt("Minutes"), 31);
  world.Engine().SendApplicationPause(false);
  world.RunFor(1.f);
  SaveTime(0, 0, 0);
  world.Engine().SendApplicationQuit();
  EXPECT_EQ(Store().GetInt("DayCount"), 4);
  EXPECT_EQ(Store().GetInt("Hours"), 10);
  EXPECT_EQ(Store().GetInt("Minutes"), 32);
}

TEST_F(ClockTest, StartNewDayOnlyAtNightAndSavesTheMorning) {
  CompleteTutorial();
  SaveTime(1, 15, 0);
  Load();
  clock->StartNewDay();
  EXPECT_EQ(clock->dayCount, 1);
  EXPECT_EQ(clock->hours, 15);
  EXPECT_EQ(Store().GetInt("DayCount"), 1);

  // The counters are set directly and no frame runs before the call, so StartNewDay has to judge
  // night from them at that moment.
  clock->hours = 21;
  clock->minutes = 0;
  clock->StartNewDay();
  EXPECT_EQ(clock->dayCount, 2);
  EXPECT_FALSE(clock->isNight);
  // A restart right after waking must find the morning, not another night.
  EXPECT_EQ(Store().GetInt("DayCount"), 2);
  EXPECT_EQ(Store().GetInt("Hours"), 9);
  EXPECT_EQ(Store().GetInt("Minutes"), 0);
  EXPECT_EQ(Time(), "09:00 AM");
  EXPECT_EQ(Day(), "Day 2");
}

// The steps add up to a timeline: black at 1 s, player reset at 2 s, fade back around 3.5 s, clear
// at 4 s, new day at 23 s. Checks sit just before and just after the reset and the new day, so a
// shift of a tenth of a second shows. Between 4 s and 23 s the screen is transparent but still
// active.
TEST_F(ClockTest, SleepingAtNightFadesResetsAndStartsTheNextDay) {
  CompleteTutorial();
  SaveTime(1, 21, 0);
  Load();
  ASSERT_TRUE(clock->isNight);
  EXPECT_FALSE(Shown());
  Sleep();
  world.RunFor(0.5f);
  EXPECT_GT(Alpha(), 0.3f);
  EXPECT_LT(Alpha(), 0.7f);
  world.RunFor(0.55f);  // 1.05 s
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  EXPECT_EQ(fadesDone, 1);
  world.RunFor(0.9f);  // 1.95 s
  EXPECT_EQ(resets, 0);
  world.RunFor(0.1f);  // 2.05 s
  EXPECT_EQ(resets, 1);
  world.RunFor(1.45f);  // 3.5 s: fading back in
  EXPECT_GT(Alpha(), 0.3f);
  EXPECT_LT(Alpha(), 0.7f);
  world.RunFor(0.55f);  // 4.05 s
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  EXPECT_EQ(fadesDone, 2);
  world.RunFor(18.85f);  // 22.9 s
  EXPECT_EQ(Day(), "Day 1");
  EXPECT_EQ(Time(), "09:00 PM");
  EXPECT_TRUE(Shown());
  world.RunFor(0.15f);  // 23.05 s
  EXPECT_EQ(Day(), "Day 2");
  EXPECT_EQ(Time(), "09:00 AM");
  EXPECT_FALSE(clock->isNight);
  EXPECT_FALSE(Shown());
  world.RunFor(1.f);
  EXPECT_EQ(Time(), "09:01 AM");
  EXPECT_EQ(resets, 1);
}

TEST_F(ClockTest, ASecondSleepDuringTheWaitDoesNotRestartIt) {
  CompleteTutorial();
  SaveTime(1, 21, 0);
  Load();
  Sleep();
  world.RunFor(10.f);
  // The object is already active, so this must change nothing. A restart at 10 s would reset the
  // player a second time and keep the screen active past the check at 23.05 s.
  Sleep();
  world.RunFor(13.05f);  // 23.05 s after the first sleep
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(Day(), "Day 2");
  EXPECT_FALSE(Shown());
  // Once hidden, the next sleep plays the transition again.
  Sleep();
  world.RunFor(2.05f);
  EXPECT_EQ(resets, 2);
}

TEST_F(ClockTest, ASleepDuringTheDayOnlyMovesThePlayer) {
  Load();  // tutorial running: the clock waits at the morning
  Sleep();
  world.RunFor(23.1f);
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(clock->dayCount, 1);
  EXPECT_EQ(clock->hours, 9);
  // No saved day means that no new day was started: the transition ran to its end, but the clock
  // still stood at nine in the morning.
  EXPECT_FALSE(Store().HasKey("DayCount"));
}

}  // namespace
