#include "engine/text/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// Shortest form with at most `digits` significant digits, trailing zeros removed.
std::string Significant(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, value);
  // Mantissa and exponent from the %E form, then written positionally when reasonable.
  std::string s(buf);
  size_t e = s.find('E');
  int exp = std::atoi(s.c_str() + e + 1);
  std::string mant = s.substr(0, e);
  bool neg = mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string digitsOnly;
  for (char c : mant) {
    if (c != '.') digitsOnly += c;
  }
  while (digitsOnly.size() > 1 && digitsOnly.back() == '0') digitsOnly.pop_back();
  std::string out;
  if (exp > -5 && exp < digits) {
    if (exp < 0) {
      out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digitsOnly;
    } else if (static_cast<int>(digitsOnly.size()) <= exp + 1) {
      out = digitsOnly + std::string(static_cast<size_t>(exp + 1 - static_cast<int>(digitsOnly.size())), '0');
    } else {
      out = digitsOnly.substr(0, static_cast<size_t>(exp + 1)) + "." + digitsOnly.substr(static_cast<size_t>(exp + 1));
    }
  } else {
    out = digitsOnly.substr(0, 1);
    if (digitsOnly.size() > 1) out += "." + digitsOnly.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    out += eb;
  }
  return neg ? "-" + out : out;
}

}  // namespace

std::string FormatFloat(float value) { return Significant(static_cast<double>(value), 7); }
std::string FormatDouble(double value) { return Significant(value, 15); }

long long RoundHalfEven(double value) {
  // nearbyint honours the default rounding mode: to nearest, ties to even.
  return static_cast<long long>(std::nearbyint(value));
}

double RoundHalfEven(double value, int decimals) {
  // Decide on the decimal digits as written (so 0.125 is a true half), not on the
  // binary expansion alone: work from the 15-significant-digit text of the value.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  double v = std::strtod(buf, nullptr);
  double scale = std::pow(10.0, decimals);
  double scaled = v * scale;
  double floorV = std::floor(scaled);
  double diff = scaled - floorV;
  double r;
  if (std::fabs(diff - 0.5) < 1e-9) {
    r = std::fmod(floorV, 2.0) == 0.0 ? floorV : floorV + 1.0;
  } else {
    r = std::round(scaled);
  }
  return r / scale;
}

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return Significant(value, 7);
  double r = RoundHalfEven(value, decimals);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  std::string s(buf);
  if (s[0] == '-' && std::strtod(buf, nullptr) == 0.0) s.erase(0, 1);  // no "-0.00"
  return s;
}

std::string FormatPadded(long long value, int digits) {
  std::string s = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return value < 0 ? "-" + s : s;
}

}  // namespace engine
