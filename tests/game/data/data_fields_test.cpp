/*
 * Checks the readers that take one number from a JSON object and hold it to a range. A refused
 * value throws DataFieldError, whose message gives the field's path, the rule and usually the
 * value as written. The tables pair a value with its exact message, so a change of wording fails
 * here as well as a change of rule.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/data/data_fields.h"

namespace game {
namespace {

using json = nlohmann::json;

// Reads `v` as field "x" of an object at "machines[2]"; the refusal, or "" with the value.
template <class Read>
std::string Refusal(const json& v, Read read) {
  try {
    read(json{{"x", v}});
    return "";
  } catch (const DataFieldError& e) {
    return e.message;
  }
}

// The range test must come before any narrowing: 4294967296 is 2 to the power 32, which cut to 32
// bits would be 0 and pass as in range.
TEST(DataFieldsTest, WholeNumbersAreCheckedInTheIntTheyBecome) {
  const IntRange counts{0, 500};
  struct Case {
    json value;
    const char* refusal;  // "" when taken
  } cases[] = {
      {0, ""},
      {500, ""},
      {3.0, ""},  // a whole number written with a point
      {501, "machines[2].x: must be from 0 to 500 (got 501)"},
      {-1, "machines[2].x: must be from 0 to 500 (got -1)"},
      {2.5, "machines[2].x: must be a whole number (got 2.5)"},
      {1e300, "machines[2].x: must be from 0 to 500 (got 1e+300)"},
      {std::numeric_limits<uint64_t>::max(), "machines[2].x: must be from 0 to 500 (got 18446744073709551615)"},
      {4294967296LL, "machines[2].x: must be from 0 to 500 (got 4294967296)"},  // 0 as a 32-bit int
      {"7", "machines[2].x: must be a whole number (got \"7\")"},
      {json::array({1}), "machines[2].x: must be a whole number (got [1])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(c.value, [&](const json& o) { ReadInt(o, "machines[2]", "x", counts); }), c.refusal)
        << c.value.dump();
  }
  // Refusal drops the value read, so one accepted number is checked here directly.
  EXPECT_EQ(ReadInt(json{{"x", 42}}, "", "x", counts), 42);
}

// The range decides what a tiny number means: 1e-300 rounds to 0, too light for a weight but a
// valid price. 3.5e38 is finite as a double but beyond the largest float, about 3.4e38.
TEST(DataFieldsTest, NumbersAreCheckedInTheFloatTheyBecome) {
  struct Case {
    json value;
    FloatRange range;
    const char* refusal;
  } cases[] = {
      {1e-300, kItemWeightRange, "machines[2].x: must be from 0.1 to 1000 kg (got 1e-300)"},
      {1e-300, kPriceRange, ""},  // 0 as a float, and 0 is a price
      {3.5e38, kPriceRange, "machines[2].x: must be a finite number"},
      {250000, kPriceRange, "machines[2].x: must be from 0 to 100000 $ (got 250000)"},
      {300, kCashRange, ""},
      {-1, kEnergyRange, "machines[2].x: must be from 0 to 1000000 (got -1)"},
      {nullptr, kCashRange, "machines[2].x: must be a number (got null)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(c.value, [&](const json& o) { ReadFloat(o, "machines[2]", "x", c.range); }), c.refusal)
        << c.value.dump();
  }
  // The object holds only "x", so "y" is absent; with an empty path the message starts at the
  // field name, with no dot before it.
  EXPECT_EQ(Refusal(json(1), [](const json& o) { ReadFloat(o, "", "y", kCashRange); }), "y: missing");
}

}  // namespace
}  // namespace game
