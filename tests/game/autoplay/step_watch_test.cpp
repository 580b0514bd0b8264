/*
 * Checks how StepWatch turns a text such as "marker#2+0.5s" into a step text, an occurrence and a
 * delay, and how it then reports that this moment has come. Parse gives an empty optional for a
 * malformed text. A watch keeps state between calls, so Reached has to be fed the current step of
 * successive frames in order, and its answer depends on the steps seen before.
 */
#include "game/autoplay/step_watch.h"

#include <gtest/gtest.h>

namespace {

using game::autoplay::StepWatch;

TEST(StepWatchTest, ParsesTextAndOccurrenceOrRefuses) {
  struct Case {
    const char* spec;
    bool ok;
    const char* text;
    int n;
    double delay = 0.0;
  };
  // In "a#b#2" only the last # splits off a number. "a+b" stays whole as text, whereas "x+1.5xs"
  // is refused.
  const Case cases[] = {{"press interact", true, "press interact", 1},
                        {"press interact#5", true, "press interact", 5},
                        {"a#b#2", true, "a#b", 2},
                        {"", false, "", 0},
                        {"#3", false, "", 0},
                        {"x#0", false, "", 0},
                        {"x#-1", false, "", 0},
                        {"x#2a", false, "", 0},
                        {"x#", false, "", 0},
                        {"read: Hire#1+0.25s", true, "read: Hire", 1, 0.25},
                        {"read: Hire+2s", true, "read: Hire", 1, 2.0},
                        {"a+b", true, "a+b", 1},
                        {"x+0s", true, "x", 1, 0.0},
                        {"x+-1s", false, "", 0},
                        {"x+nans", false, "", 0},
                        {"x+1.5xs", false, "", 0},
                        {"+1s", false, "", 0},
                        {"x#0+1s", false, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::optional<StepWatch> w = StepWatch::Parse(c.spec);
    // An assert, because the checks below dereference the optional.
    ASSERT_EQ(w.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(w->Text(), c.text);
    EXPECT_EQ(w->Occurrence(), c.n);
    EXPECT_DOUBLE_EQ(w->Delay(), c.delay);
  }
}

TEST(StepWatchTest, CountsEntriesIntoMatchingStepsNotFramesSpentInThem) {
  // The watched text matches as part of a longer step text.
  StepWatch w = *StepWatch::Parse("press interact#2");
  EXPECT_FALSE(w.Reached("pick 1: walk to it"));
  EXPECT_FALSE(w.Reached("pick 1: press interact"));
  EXPECT_FALSE(w.Reached("pick 1: press interact"));  // the same entry, a later frame
  EXPECT_FALSE(w.Reached("pick 2: walk to it"));
  EXPECT_TRUE(w.Reached("pick 2: press interact"));
  EXPECT_TRUE(w.Reached("pick 3: walk to it"));  // stays reached
}

TEST(StepWatchTest, ADelayCountsFromTheEntryEvenAfterTheStepHasEnded) {
  // The second entry at 3.0 makes the watch due at exactly 3.5; restarting on the third would give
  // 3.95.
  StepWatch w = *StepWatch::Parse("marker#2+0.5s");
  EXPECT_FALSE(w.Reached("marker", 1.0));
  EXPECT_FALSE(w.Reached("walk", 2.0));
  EXPECT_FALSE(w.Reached("marker", 3.0));   // the second entry
  EXPECT_FALSE(w.Reached("marker", 3.25));
  EXPECT_FALSE(w.Reached("walk", 3.4));     // left it; the clock still runs from the entry
  EXPECT_FALSE(w.Reached("marker", 3.45));  // a third entry counts for nothing
  EXPECT_TRUE(w.Reached("marker", 3.5));
  EXPECT_TRUE(w.Reached("walk", 9.0));
}

}  // namespace
