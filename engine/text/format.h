#pragma once
// Number formats shown to the player and written to logs. One implementation for all.
//   FormatFloat(57.5f) == "57.5"    default text form: up to 7 significant digits, no
//   FormatFloat(0.0005f) == "0.0005"  trailing zeros, no exponent for everyday values
//   FormatFixed(0.125, 2) == "0.12" ("F2"); halves round to even on the decimal value
//   FormatPadded(7, 2) == "07"      ("D2")
#include <string>

namespace engine {

std::string FormatFloat(float value);
std::string FormatDouble(double value);  // up to 15 significant digits
std::string FormatFixed(double value, int decimals);
std::string FormatPadded(long long value, int digits);
// Rounds to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
long long RoundHalfEven(double value);
// Rounds to `decimals` places, halves to even on the decimal value as written.
double RoundHalfEven(double value, int decimals);

}  // namespace engine
