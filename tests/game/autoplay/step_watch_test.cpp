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
  };
  const Case cases[] = {{"press interact", true, "press interact", 1},
                        {"press interact#5", true, "press interact", 5},
                        {"a#b#2", true, "a#b", 2},
                        {"", false, "", 0},
                        {"#3", false, "", 0},
                        {"x#0", false, "", 0},
                        {"x#-1", false, "", 0},
                        {"x#2a", false, "", 0},
                        {"x#", false, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::optional<StepWatch> w = StepWatch::Parse(c.spec);
    ASSERT_EQ(w.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(w->Text(), c.text);
    EXPECT_EQ(w->Occurrence(), c.n);
  }
}

TEST(StepWatchTest, CountsEntriesIntoMatchingStepsNotFramesSpentInThem) {
  StepWatch w = *StepWatch::Parse("press interact#2");
  EXPECT_FALSE(w.Reached("pick 1: walk to it"));
  EXPECT_FALSE(w.Reached("pick 1: press interact"));
  EXPECT_FALSE(w.Reached("pick 1: press interact"));  // the same entry, a later frame
  EXPECT_FALSE(w.Reached("pick 2: walk to it"));
  EXPECT_TRUE(w.Reached("pick 2: press interact"));
  EXPECT_TRUE(w.Reached("pick 3: walk to it"));  // stays reached
}

}  // namespace
