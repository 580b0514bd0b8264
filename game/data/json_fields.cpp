/*
 * Checks single JSON values and converts them to the types the game uses, throwing JsonFieldError
 * with the field's path at the first problem. The readers build on each other: Field first makes
 * sure it has an object, and Vector3 runs each element through Number. Field returns a reference
 * into the given object, so that document must outlive it.
 */
#include "game/data/json_fields.h"

#include <cmath>

namespace game::json_fields {

using json = nlohmann::json;

namespace {
constexpr size_t kExcerptLength = 40;
constexpr double kLargest = 1e9;  // beyond any value a designer means
// A bound as a designer writes it: 360, not 360.0.
std::string Show(double d) {
  // 360.0 becomes "360", while 0.5 goes through the JSON writer and stays "0.5". The 1e15 limit
  // keeps the cast within long long.
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  return json(d).dump();
}
}  // namespace

std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string Excerpt(const json& value) {
  std::string text = value.dump();
  if (text.size() > kExcerptLength) text = text.substr(0, kExcerptLength) + "...";
  return text;
}

void RequireObject(const json& value, const std::string& path) {
  if (!value.is_object()) throw JsonFieldError{(path.empty() ? "" : path + ": ") + "must be an object"};
}

const json& Field(const json& obj, const std::string& path, const std::string& key) {
  RequireObject(obj, path);
  if (!obj.contains(key)) throw JsonFieldError{Join(path, key) + ": missing"};
  return obj.at(key);
}

float Number(const json& value, const std::string& path, double lo, double hi) {
  if (!value.is_number()) throw JsonFieldError{path + ": must be a number (got " + Excerpt(value) + ")"};
  const double d = value.get<double>();
  // NaN would slip through the range test below, because both of its comparisons are false for
  // NaN. The size limit holds even when the caller's own range is wider.
  if (!std::isfinite(d) || std::fabs(d) > kLargest) throw JsonFieldError{path + ": must be a finite number"};
  if (d < lo || d > hi) {
    throw JsonFieldError{path + ": must be from " + Show(lo) + " to " + Show(hi) + " (got " + Excerpt(value) +
                         ")"};
  }
  return static_cast<float>(d);
}

int Integer(const json& value, const std::string& path, int lo, int hi) {
  if (!value.is_number_integer())
    throw JsonFieldError{path + ": must be a whole number (got " + Excerpt(value) + ")"};
  const auto v = value.get<long long>();
  // Compared as long long before narrowing: 4294967297 cast to a 32-bit int first would become 1
  // and pass a range of 1 to 100.
  if (v < lo || v > hi) {
    throw JsonFieldError{path + ": must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         " (got " + Excerpt(value) + ")"};
  }
  return static_cast<int>(v);
}

engine::Vec3 Vector3(const json& value, const std::string& path) {
  if (!value.is_array() || value.size() != 3)
    throw JsonFieldError{path + ": must be a list of 3 numbers (got " + Excerpt(value) + ")"};
  engine::Vec3 v;
  // The widest range Number accepts, so coordinates are limited only by kLargest. A bad second
  // element is named "path[1]".
  for (int i = 0; i < 3; ++i)
    v[i] = Number(value[static_cast<size_t>(i)], path + "[" + std::to_string(i) + "]", -kLargest, kLargest);
  return v;
}

}  // namespace game::json_fields
