/*
 * Tests ParseCommandLine by what a caller gets back: the options, or an exit code with a message.
 * An unset exitCode means the run may start, 0 that help was asked for and 2 that the line was
 * refused. Parse turns a list of strings into an argument array, and each test feeds it lines to
 * take or refuse. Range messages are compared word for word, so a new limit or wording in the
 * parser has to be changed here too; other refusals are checked more loosely.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace sortyard {
namespace {

// Puts the program name in front, as the system does. The array holds pointers into `args`, which
// is gone after the return, so the result must own its strings. No null closes the array, so the
// parser has to go by the count.
ParsedCommandLine Parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"sortyard"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Every numeric option is range-checked: a value outside its range is one line and exit 2,
// never a silent wrap or an endless run.
TEST(CommandLineTest, NumericOptionsOutsideTheirRangeAreRefused) {
  // Each bad value fails in its own way: 2147483648 is one more than a 32-bit int holds, twenty
  // nines are more than 64 bits hold, and "1.5" and "12abc" begin with a number but are not one to
  // the end. "nan" needs care, because comparing it with either limit gives false, so a plain test
  // for too small or too large lets it through. --window-size is reported under the name --window.
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--frames", "-1"}, "--frames: '-1' is not a whole number from 0 to 2147483647 (see --help)"},
      {{"--frames", "2147483648"},
       "--frames: '2147483648' is not a whole number from 0 to 2147483647 (see --help)"},
      {{"--frames", "1.5"}, "--frames: '1.5' is not a whole number from 0 to 2147483647 (see --help)"},
      {{"--seconds", "1e300"},
       "--seconds: '1e300' is not a number of seconds from 0 to 1000000 (see --help)"},
      {{"--seconds", "1000001"},
       "--seconds: '1000001' is not a number of seconds from 0 to 1000000 (see --help)"},
      {{"--seconds", "-0.5"}, "--seconds: '-0.5' is not a number of seconds from 0 to 1000000 (see --help)"},
      {{"--seconds", "nan"}, "--seconds: 'nan' is not a number of seconds from 0 to 1000000 (see --help)"},
      {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 18446744073709551615 (see --help)"},
      {{"--seed", "99999999999999999999"},
       "--seed: '99999999999999999999' is not a whole number from 0 to 18446744073709551615 (see --help)"},
      {{"--seed", "12abc"},
       "--seed: '12abc' is not a whole number from 0 to 18446744073709551615 (see --help)"},
      {{"--window-size", "2400"}, "--window: '2400' is not WIDTHxHEIGHT with a width from 320 and a height from 240 to 16384 pixels (e.g. 1280x720) (see --help)"},
      {{"--window-size", "2400x1080x2"}, "--window: '2400x1080x2' is not WIDTHxHEIGHT with a width from 320 and a height from 240 to 16384 pixels (e.g. 1280x720) (see --help)"},
      {{"--window-size", "100x100"}, "--window: '100x100' is not WIDTHxHEIGHT with a width from 320 and a height from 240 to 16384 pixels (e.g. 1280x720) (see --help)"},
      {{"--window-size", "20000x1080"}, "--window: '20000x1080' is not WIDTHxHEIGHT with a width from 320 and a height from 240 to 16384 pixels (e.g. 1280x720) (see --help)"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine p = Parse(c.args);
    // An unset exitCode also differs from 2, so a value wrongly taken fails here. The text added
    // is the refused value, which tells the cases apart.
    EXPECT_EQ(p.exitCode, 2) << c.args[1];
    EXPECT_EQ(p.message, c.line);
  }
}

TEST(CommandLineTest, ValuesAtTheEdgesOfTheirRangesAreTaken) {
  // The limits themselves belong to the ranges. The seed is 2^64 - 1: a signed 64-bit number
  // cannot hold it and a double would round it to 2^64, so it has to be read as unsigned.
  ParsedCommandLine p =
      Parse({"--frames", "2147483647", "--seconds", "1000000", "--seed", "18446744073709551615"});
  // Asks whether a code is set, not whether it is zero: an exit code of 0 would fail here too.
  ASSERT_FALSE(p.exitCode) << p.message;
  EXPECT_EQ(p.options.frames, 2147483647);
  EXPECT_EQ(p.options.seconds, 1000000.0);
  EXPECT_EQ(p.options.seed, 18446744073709551615ull);
  // --window-size fills the same two fields that --window does.
  p = Parse({"--window-size", "2400x1080"});
  ASSERT_FALSE(p.exitCode) << p.message;
  EXPECT_EQ(p.options.windowWidth, 2400);
  EXPECT_EQ(p.options.windowHeight, 1080);
  // The lower edge: zero is a value like the others and must not be refused as if nothing had been
  // given.
  p = Parse({"--frames", "0", "--seconds", "0", "--seed", "0"});
  ASSERT_FALSE(p.exitCode) << p.message;
  EXPECT_EQ(p.options.frames, 0);
  EXPECT_EQ(p.options.seconds, 0.0);
  EXPECT_EQ(p.options.seed, 0u);
}

TEST(CommandLineTest, WindowSizeAndSafeAreaAreCheckedAndTaken) {
  // Both endings begin with the quote that closes the value, so "--window: '1280" + window gives
  // the whole message.
  const std::string window =
      "' is not WIDTHxHEIGHT with a width from 320 and a height from 240 to 16384 pixels (e.g. 1280x720) "
      "(see --help)";
  const std::string safe = "' is not LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 5461 (e.g. 90,0,0,0) (see --help)";
  // The limits are tried from both sides: 320x240 and 16384x16384 are taken, while 319, 239, 16385
  // and a safe area of 5462 are one step out. A capital X separates as well. "90,,0,0" has four
  // fields with one empty, which must not be read as 0, and 99999999999 is too large for a 32-bit
  // int.
  struct Case {
    std::vector<std::string> args;
    std::string line;  // empty: taken
  } cases[] = {
      {{"--window", "800x600"}, ""},
      {{"--window", "320X240"}, ""},
      {{"--window", "16384x16384"}, ""},
      {{"--window", "1280"}, "--window: '1280" + window},
      {{"--window", "319x600"}, "--window: '319x600" + window},
      {{"--window", "800x239"}, "--window: '800x239" + window},
      {{"--window", "16385x720"}, "--window: '16385x720" + window},
      {{"--window", "-800x600"}, "--window: '-800x600" + window},
      {{"--window", "800x600x2"}, "--window: '800x600x2" + window},
      {{"--window", "99999999999x600"}, "--window: '99999999999x600" + window},
      {{"--window", "x600"}, "--window: 'x600" + window},
      {{"--safe-area", "90,0,0,0"}, ""},
      {{"--safe-area", "90,0,0"}, "--safe-area: '90,0,0" + safe},
      {{"--safe-area", "90,0,0,0,0"}, "--safe-area: '90,0,0,0,0" + safe},
      {{"--safe-area", "90,-1,0,0"}, "--safe-area: '90,-1,0,0" + safe},
      {{"--safe-area", "5462,0,0,0"}, "--safe-area: '5462,0,0,0" + safe},
      {{"--safe-area", "90,,0,0"}, "--safe-area: '90,,0,0" + safe},
  };
  for (const Case& c : cases) {
    ParsedCommandLine p = Parse(c.args);
    // Here it is enough that the line is taken; the values it gives are checked after the loop.
    if (c.line.empty()) {
      EXPECT_FALSE(p.exitCode) << c.args[1] << ": " << p.message;
    } else {
      EXPECT_EQ(p.exitCode, 2) << c.args[1];
      EXPECT_EQ(p.message, c.line);
    }
  }

  // Four different insets, so two sides swapped by the parser would show.
  ParsedCommandLine p = Parse({"--window", "2400x1080", "--safe-area", "90,12,30,0"});
  ASSERT_FALSE(p.exitCode) << p.message;
  EXPECT_EQ(p.options.windowWidth, 2400);
  EXPECT_EQ(p.options.windowHeight, 1080);
  EXPECT_EQ(p.options.safeArea, (std::array<int, 4>{90, 12, 30, 0}));
  // Not given: no size (the window's default) and no inset.
  p = Parse({});
  // 0 can stand for "not given" because no width under 320 and no height under 240 is accepted.
  EXPECT_EQ(p.options.windowWidth, 0);
  EXPECT_EQ(p.options.windowHeight, 0);
  EXPECT_EQ(p.options.safeArea, (std::array<int, 4>{}));
}

TEST(CommandLineTest, HelpAndUnknownOptions) {
  ParsedCommandLine help = Parse({"--help"});
  // True although the code is 0: this asks whether one is set, and the next line reads its value.
  ASSERT_TRUE(help.exitCode);
  EXPECT_EQ(*help.exitCode, 0);
  // Looks for one option only, so the help text can be reworded freely.
  EXPECT_NE(help.message.find("--seconds"), std::string::npos);
  ParsedCommandLine unknown = Parse({"--no-such"});
  ASSERT_TRUE(unknown.exitCode);
  EXPECT_EQ(*unknown.exitCode, 2);
  // A refusal stays on one line, unlike a full help text.
  EXPECT_EQ(unknown.message.find('\n'), std::string::npos);
}

// A replay starts the way its recording did: an option that would start it otherwise is one
// line and exit 2, not a replay that diverges for a reason the file does not hold.
TEST(CommandLineTest, ReplayRefusesOptionsThatWouldStartTheRunDifferently) {
  // Each option is added alone, so each must be refused by itself and not only together with
  // another.
  for (const std::vector<std::string>& extra :
       std::vector<std::vector<std::string>>{{"--seed", "3"},
                                             {"--scene", "Gameplay"},
                                             {"--spawn", "site:0"},
                                             {"--autoplay", "first-trip"},
                                             {"--record", "again.rec"},
                                             {"--frames", "10"},
                                             {"--offline"}}) {
    std::vector<std::string> args{"--replay", "run.rec"};
    args.insert(args.end(), extra.begin(), extra.end());
    ParsedCommandLine p = Parse(args);
    EXPECT_EQ(p.exitCode, 2) << extra[0];
    // Only this word is fixed; it tells a clash with --replay from a refusal for another reason,
    // such as an unknown option.
    EXPECT_NE(p.message.find("excludes"), std::string::npos) << p.message;
    EXPECT_EQ(p.message.find('\n'), std::string::npos) << p.message;
  }
  // The log level does not change how the run starts, so it may go with a replay.
  ParsedCommandLine ok = Parse({"--replay", "run.rec", "--log-level", "warning"});
  ASSERT_FALSE(ok.exitCode) << ok.message;
  EXPECT_EQ(ok.options.replay, "run.rec");
  // A recording may choose its own start: --autoplay and --seed are refused beside --replay but
  // taken here.
  ParsedCommandLine record = Parse({"--record", "out.rec", "--autoplay", "first-trip", "--seed", "4"});
  ASSERT_FALSE(record.exitCode) << record.message;
  EXPECT_EQ(record.options.record, "out.rec");
}

}  // namespace
// `--autoplay NAME [N]`: the count after the name is taken for scenarios that play a count of
// days; it is range-checked like every other number, and the next option still starts after it.
TEST(CommandLineTest, AutoplayTakesACountAfterTheName) {
  // A count of 0 means none was given: in the first case --seed follows the name directly and must
  // not be taken for a count. In the second, --data-dir has to be read as an option again after
  // the 10. 100000 is the highest count taken.
  struct Case {
    std::vector<std::string> args;
    std::string name;
    int count;
  } taken[] = {
      {{"--autoplay", "first-trip", "--seed", "4"}, "first-trip", 0},
      {{"--autoplay", "days", "10", "--data-dir", "d"}, "days", 10},
      {{"--autoplay", "days", "100000"}, "days", 100000},
  };
  for (const Case& c : taken) {
    ParsedCommandLine p = Parse(c.args);
    ASSERT_FALSE(p.exitCode) << p.message;
    EXPECT_EQ(p.options.autoplay, c.name);
    EXPECT_EQ(p.options.autoplayCount, c.count);
  }
  // Zero and 100001 lie just outside the range, "1x" is not a number to its end, and in the last
  // case 3 is a good count but the 4 after it belongs to nothing.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--autoplay", "days", "0"}, {"--autoplay", "days", "100001"}, {"--autoplay", "days", "-3"},
           {"--autoplay", "days", "1x"}, {"--autoplay", "days", "3", "4"}}) {
    ParsedCommandLine p = Parse(args);
    EXPECT_EQ(p.exitCode, 2) << args[2];
    EXPECT_EQ(p.message.find('\n'), std::string::npos);
  }
}

}  // namespace sortyard
