/*
 * Pins the exact text and rounding of the number formatters with tables of inputs and expected
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/format.h"

using namespace engine;

// At most seven significant digits are kept: 1234567 prints whole, while 12345678 turns into
// 1.234568E+07. Small numbers switch too: 0.0005 stays plain, 0.00001 becomes 1E-05.
TEST(FormatTest, DefaultFloatText) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {{57.5f, "57.5"},       {12.5f, "12.5"},      {0.0005f, "0.0005"},   {0.1f, "0.1"},
               {100.f, "100"},        {0.f, "0"},           {-3.25f, "-3.25"},     {1234567.f, "1234567"},
               {0.3333333f, "0.3333333"}, {12345678.f, "1.234568E+07"}, {0.00001f, "1E-05"},
               {2.f / 3.f, "0.6666667"}, {1e6f, "1000000"}};
  for (auto& c : cases) EXPECT_EQ(FormatFloat(c.v), c.text) << c.v;
  EXPECT_EQ(FormatFloat(std::nanf("")), "NaN");
}

// A tie goes to the even digit, so 2.5 gives 2 and 3.5 gives 4. A negative that rounds to zero
// loses its sign: -0.001 gives 0.00.
TEST(FormatTest, FixedDecimalsRoundHalvesToEven) {
  struct Case {
    double v;
    int d;
    const char* text;
  } cases[] = {{12.5, 1, "12.5"}, {0.5, 2, "0.50"},  {2.5, 0, "2"},     {3.5, 0, "4"},   {0.125, 2, "0.12"},
               {0.135, 2, "0.14"}, {12.345, 2, "12.34"}, {-0.001, 2, "0.00"}, {-2.5, 0, "-2"}, {1.005, 2, "1.00"},
               {99.999, 2, "100.00"}, {7, 2, "7.00"}};
  for (auto& c : cases) EXPECT_EQ(FormatFixed(c.v, c.d), c.text) << c.v << " F" << c.d;
}

// The width counts digits without the sign, and longer numbers are not cut.
TEST(FormatTest, PaddedIntegers) {
  EXPECT_EQ(FormatPadded(7, 2), "07");
  EXPECT_EQ(FormatPadded(0, 2), "00");
  EXPECT_EQ(FormatPadded(123, 2), "123");
  EXPECT_EQ(FormatPadded(-5, 2), "-05");
}

TEST(FormatTest, RoundHalfEvenToIntegers) {
  struct Case {
    double v;
    long long r;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {12.5, 12}, {12.51, 13}, {0.49, 0}};
  for (auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;
}
