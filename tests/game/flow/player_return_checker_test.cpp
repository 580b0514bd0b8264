/*
 * Exercises the computation of how long the player was away, from the leave time stored as text in
 * the settings and the current UTC second. The static functions are checked directly with a table.
 * The fixture then runs start-up and quit under a clock it controls, so one stored time can be
 * followed from a quit into the next load. Tests put the setting in place before Load, so that
 * start-up finds it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/settings/settings.h"
#include "game/flow/player_return_checker.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

TEST(PlayerReturnCheckerMath, SecondsAway) {
  struct Case {
    const char* stored;
    int64_t now;
    int64_t away;
  };
  // A stored time later than now gives 0, not a negative span. Text that is not wholly a number
  // also gives 0: reading "12ab" as 12 would report 1699999988 seconds away.
  const Case cases[] = {
      {"1700000000", 1700003600, 3600},  // an hour
      {"0", 1700003600, 0},              // never quit before
      {"1700003600", 1700000000, 0},     // device clock set back
      {"1700000000", 1700000000, 0},
      {"4102444800", 4102448400, 3600},  // beyond 32-bit seconds
      {"", 1700000000, 0},
      {"12ab", 1700000000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayerReturnChecker::SecondsAway(c.stored, c.now), c.away) << c.stored;
}

TEST(PlayerReturnCheckerMath, SystemClockIsUtcSeconds) {
  // 2024-01-01 00:00 UTC; a clock reading milliseconds or local time would be far off.
  const int64_t now = PlayerReturnChecker::SystemUtcSeconds();
  EXPECT_GT(now, 1704067200);
  EXPECT_LT(now, 1704067200 + int64_t{100} * 365 * 24 * 3600);
}

class ReturnCheckerTest : public ::testing::Test {
 protected:
  void Load() {
    world.Load([&](engine::Scene& s) {
      checker = s.CreateObject("PlayerReturnChecker")->AddComponent<PlayerReturnChecker>();
      // The lambda reads the fixture's now at each call, so a test moves the clock just by
      // assigning to now. It is installed before the start-up step runs.
      checker->utcNow = [this] { return now; };
    });
    world.Step();  // start-up
  }
  TestWorld world;
  PlayerReturnChecker* checker = nullptr;
  int64_t now = 1700000000;
};

TEST_F(ReturnCheckerTest, AnHourAwayAfterAQuit) {
  engine::Settings::Current().SetString("PlayerLeaveTime", "1699996400");
  Load();
  EXPECT_EQ(PlayerReturnChecker::instance.Get(), checker);
  EXPECT_EQ(checker->PlayerReturnsAfter(), 3600);
}

TEST_F(ReturnCheckerTest, FirstStartAndClockSetBackCountNothing) {
  Load();
  EXPECT_EQ(checker->PlayerReturnsAfter(), 0);
  // This is 7200 seconds ahead of now, so the raw difference would be -7200.
  engine::Settings::Current().SetString("PlayerLeaveTime", "1700007200");
  Load();
  EXPECT_EQ(checker->PlayerReturnsAfter(), 0);
}

TEST_F(ReturnCheckerTest, QuitStoresNowAsDecimalSecondsAndTheNextStartReadsIt) {
  Load();
  now = 1700000123;
  world.Engine().SendApplicationQuit();
  EXPECT_EQ(engine::Settings::Current().GetString("PlayerLeaveTime"), "1700000123");
  // The clock becomes 1700003723, which is 3600 past the stored 1700000123.
  now += 3600;
  Load();
  EXPECT_EQ(checker->PlayerReturnsAfter(), 3600);
}

TEST_F(ReturnCheckerTest, AnUnreadableValueIsNoTimeAwayAndLogged) {
  engine::Settings::Current().SetString("PlayerLeaveTime", "yesterday");
  Load();
  EXPECT_EQ(checker->PlayerReturnsAfter(), 0);
  bool logged = false;
  for (const auto& e : world.Log().Entries())
    logged |= e.message.find("PlayerLeaveTime") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
