/*
 * Checks that game time can be held still for named reasons without losing the time scale or
 * cursor lock the game asked for. Two tests follow a single hold through its effects on the clock,
 * fixed steps, sequences and cursor; the parameterised one replays lists of holds, releases and
 * scale changes and reads the scale after each. A release is matched to its hold by the reason
 * string, and the game's own scale is kept apart from the 0 that applies while a hold lasts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

struct Clocked : Behaviour {
  int fixedSteps = 0;
  bool waited = false;
  bool waitedRealtime = false;
  void FixedUpdate() override { ++fixedSteps; }
  Sequence GameSecond() {
    co_await Wait(1.f);
    waited = true;
  }
  Sequence RealSecond() {
    co_await WaitRealtime(1.f);
    waitedRealtime = true;
  }
};

TEST(TimeHold, HeldTimeStandsStillForEverythingOnGameTimeAndRunsOnAtTheScaleSetMeanwhile) {
  TestWorld world;
  Clocked* c = nullptr;
  world.Load([&](Scene& s) { c = s.CreateObject("clocked")->AddComponent<Clocked>(); });
  world.Step(1);
  Time::Hold("covered");
  world.Step(1);  // the frame that took hold had already begun
  // Read once the hold has taken effect, so the checks below can demand exact equality instead of
  // a tolerance.
  const float before = Time::Now();
  const int stepsBefore = c->fixedSteps;
  c->StartSequence(c->GameSecond());
  c->StartSequence(c->RealSecond());
  Time::SetTimeScale(2.f);  // set behind the hold: kept for when it lets go
  // Three seconds are more than either wait asks for, so the one on game time can only be pending
  // because its clock stands still.
  world.RunFor(3.f);
  EXPECT_EQ(Time::Now(), before);
  EXPECT_EQ(Time::DeltaTime(), 0.f);
  EXPECT_EQ(c->fixedSteps, stepsBefore);
  EXPECT_FALSE(c->waited);
  EXPECT_TRUE(c->waitedRealtime);  // real time goes on: a countdown on the cover still counts
  EXPECT_EQ(Time::TimeScale(), 0.f);
  EXPECT_TRUE(Time::IsHeldBy("covered"));

  Time::Release("covered");
  world.Step(1);
  EXPECT_EQ(Time::TimeScale(), 2.f);
  EXPECT_FALSE(Time::IsHeld());
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 2.f * world.FrameTime());
  // The 1 s wait has so far counted only the frame just stepped; at double speed 0.5 s of real
  // time adds a full second.
  world.RunFor(0.5f);
  EXPECT_TRUE(c->waited);
  EXPECT_GT(c->fixedSteps, stepsBefore);
  Time::SetTimeScale(1.f);
}

// Whatever holds time covers the game with something to press: the pointer is free meanwhile,
// and the lock the game asked for comes back with the game.
TEST(TimeHold, TheCursorIsFreeWhileTimeIsHeldAndLockedAgainAsTheGameAskedAfter) {
  TestWorld world;
  Cursor::SetLocked(true);
  EXPECT_TRUE(Cursor::LockApplies());
  Time::Hold("covered");
  EXPECT_FALSE(Cursor::LockApplies());
  EXPECT_TRUE(Cursor::Locked()) << "the game's request is kept";
  Time::Release("covered");
  EXPECT_TRUE(Cursor::LockApplies());
  Cursor::SetLocked(false);
  EXPECT_FALSE(Cursor::LockApplies());
}

// One action and the scale expected after it. Hold and Release do not use scale, and SetScale does
// not use reason.
struct HoldStep {
  enum Op { Hold, Release, SetScale } op;
  std::string reason;
  float scale = 0.f;
  float expected = 0.f;  // Time::TimeScale() after the step
};
struct HoldCase {
  const char* name;
  std::vector<HoldStep> steps;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class TimeHoldCompose : public ::testing::TestWithParam<HoldCase> {
 protected:
  // A case may end at another scale, as the last one does at 0.5, and the scale is set by static
  // calls rather than on this world.
  void TearDown() override { Time::SetTimeScale(1.f); }
  TestWorld world;
};

TEST_P(TimeHoldCompose, EachReasonLetsGoOfItsOwnHoldOnly) {
  int i = 0;
  for (const HoldStep& s : GetParam().steps) {
    switch (s.op) {
      case HoldStep::Hold:
        Time::Hold(s.reason);
        break;
      case HoldStep::Release:
        Time::Release(s.reason);
        break;
      case HoldStep::SetScale:
        Time::SetTimeScale(s.scale);
        break;
    }
    // A frame is run before the reading, so the scale checked is the one in force once a frame has
    // passed.
    world.Step(1);
    EXPECT_EQ(Time::TimeScale(), s.expected) << "after step " << i;
    ++i;
  }
}

using S = HoldStep;
// In each step the third value is the scale to set and the fourth the scale expected. If the game
// paused before the hold, releasing "ad" still gives 0, its own scale; if it set 1 during the
// hold, the release gives 1. Holding "ad" twice needs one release, as holds for the same reason
// are not counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeHoldCompose,
    ::testing::Values(
        HoldCase{"AdClosedDuringOutageKeepsTimeStill",
                 {{S::Hold, "ad", 0, 0}, {S::Hold, "outage", 0, 0}, {S::Release, "ad", 0, 0},
                  {S::Release, "outage", 0, 1}}},
        HoldCase{"OutageEndingDuringAdKeepsTimeStill",
                 {{S::Hold, "outage", 0, 0}, {S::Hold, "ad", 0, 0}, {S::Release, "outage", 0, 0},
                  {S::Release, "ad", 0, 1}}},
        HoldCase{"ResumePressedBehindAHoldDoesNotStartTime",
                 {{S::SetScale, "", 0.f, 0}, {S::Hold, "ad", 0, 0}, {S::SetScale, "", 1.f, 0},
                  {S::Release, "ad", 0, 1}}},
        HoldCase{"PausedBeforeAHoldStaysPausedAfterIt",
                 {{S::SetScale, "", 0.f, 0}, {S::Hold, "ad", 0, 0}, {S::Release, "ad", 0, 0},
                  {S::SetScale, "", 1.f, 1}}},
        HoldCase{"OneReasonHeldTwiceIsOneHold",
                 {{S::Hold, "ad", 0, 0}, {S::Hold, "ad", 0, 0}, {S::Release, "ad", 0, 1}}},
        HoldCase{"ReleasingAReasonThatHoldsNothingChangesNothing",
                 {{S::SetScale, "", 0.5f, 0.5f}, {S::Release, "ad", 0, 0.5f}, {S::Hold, "outage", 0, 0},
                  {S::Release, "ad", 0, 0}, {S::Release, "outage", 0, 0.5f}}}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

}  // namespace
