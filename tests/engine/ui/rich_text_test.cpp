/*
 * Checks the parser that turns tagged text into runs of equal style, the function that drops the
 * tags, and the colour parser behind the color tag. What is not a valid tag has to survive as
 * literal text, so the cases pair accepted markup with near misses.
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"

namespace {

using engine::TextRun;
using engine::Vec4;

const Vec4 kRed{1, 0, 0, 1};
const Vec4 kOrange{1, 165.f / 255.f, 0, 1};

TEST(RichText, ParsesTagsIntoRuns) {
  // Each expected run lists text, colour, bold and size in that order; an empty {} means that no
  // tag set the value. The eight-digit colour ends in alpha, so 80 hex gives 128 / 255.
  struct Case {
    const char* source;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{"plain", {}, false, {}}}},
      {"", {}},
      {"a <b>bold</b> c", {{"a ", {}, false, {}}, {"bold", {}, true, {}}, {" c", {}, false, {}}}},
      {"<color=red>R</color>", {{"R", kRed, false, {}}}},
      {"<color=orange>+$5</color>", {{"+$5", kOrange, false, {}}}},
      {"<color=#FF0000>x</color>", {{"x", kRed, false, {}}}},
      {"<color=#ff000080>x</color>", {{"x", Vec4(1, 0, 0, 128.f / 255.f), false, {}}}},
      {"<size=48>big</size>", {{"big", {}, false, 48.f}}},
      // Nesting: inner styles combine with outer ones.
      {"<color=red><b>a</b>b</color>", {{"a", kRed, true, {}}, {"b", kRed, false, {}}}},
      // Unclosed tags run to the end.
      {"<b>open", {{"open", {}, true, {}}}},
      // Not tags: unknown names, bad values, stray or mismatched closers, a lone '<'.
      {"<i>x</i>", {{"<i>x</i>", {}, false, {}}}},
      {"<color=nocolour>x</color>", {{"<color=nocolour>x</color>", {}, false, {}}}},
      {"<size=abc>x", {{"<size=abc>x", {}, false, {}}}},
      {"<size=-3>x", {{"<size=-3>x", {}, false, {}}}},
      {"a</b>", {{"a</b>", {}, false, {}}}},
      {"<b>a</color>b", {{"a</color>b", {}, true, {}}}},
      {"1 < 2", {{"1 < 2", {}, false, {}}}},
      {"x <b", {{"x <b", {}, false, {}}}},
      // Adjacent runs with the same style merge.
      {"<b>a</b><b>b</b>", {{"ab", {}, true, {}}}},
  };
  // The source is printed on failure because the rows have no names of their own.
  for (auto& c : cases) {
    EXPECT_EQ(engine::ParseRichText(c.source), c.runs) << c.source;
  }
}

TEST(RichText, StripKeepsOnlyText) {
  EXPECT_EQ(engine::StripRichText("You got <color=orange>$12.5</color> for <b>3</b> bales"),
            "You got $12.5 for 3 bales");
}

TEST(RichText, ColorNamesAndHex) {
  EXPECT_EQ(engine::ParseColor("RED"), kRed);
  // Names match in either case, and surrounding double quotes are ignored.
  EXPECT_EQ(engine::ParseColor("\"red\""), kRed);
  // Five digits fit neither the six-digit form nor the eight-digit form with alpha.
  EXPECT_FALSE(engine::ParseColor("#12345").has_value());
  EXPECT_FALSE(engine::ParseColor("#gg0000").has_value());
  EXPECT_EQ(engine::ParseColor("#00ff00"), Vec4(0, 1, 0, 1));
}

}  // namespace
