/*
 * Turns JSON data files into checked values and names the field in each complaint. Problems with
 * the file or its syntax come back as false with an error text, while the field readers throw
 * DataFieldError. A reader looks its value up through RequireField, then checks type and limits
 * before returning it. Callers pass the path of the enclosing object, which FieldPath extends with
 * the key.
 */
#include "game/data/data_fields.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/math.h"
#include "engine/text/format.h"
#include "engine/text/json_input.h"

namespace game {

using json = nlohmann::json;

std::string FieldPath(const std::string& path, std::string_view key) {
  // Path "shops[2]" and key "yaw" give "shops[2].yaw"; an empty path gives the key alone.
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// out is left untouched when parsing fails, and file serves just to label the error.
bool ParseDataText(std::string_view text, const std::string& file, json& out, std::string& error) {
  engine::JsonParse parsed = engine::ParseJson(text);
  if (!parsed.ok) {
    error = file + ": " + parsed.Describe();
    return false;
  }
  out = std::move(parsed.value);
  return true;
}

bool ReadDataFile(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  // Asks for one byte more than the limit: a file of exactly the limit passes, and a larger one is
  // noticed without being read whole.
  std::string text(kMaxDataFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  // A file shorter than the buffer sets the end and fail flags, which is normal here, so bad()
  // alone is tested.
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  if (text.size() > kMaxDataFileBytes) {
    error = path + ": larger than " + std::to_string(kMaxDataFileBytes) + " bytes";
    return false;
  }
  return ParseDataText(text, path, out, error);
}

const json& RequireField(const json& obj, const std::string& path, const char* key) {
  if (!obj.is_object() || !obj.contains(key)) throw DataFieldError{FieldPath(path, key) + ": missing"};
  // The reference points into obj, which must outlive it.
  return obj.at(key);
}

float ReadFloat(const json& obj, const std::string& path, const char* key, FloatRange range) {
  return FloatValue(RequireField(obj, path, key), FieldPath(path, key), range);
}

float FloatValue(const json& v, const std::string& field, FloatRange range) {
  if (!v.is_number()) throw DataFieldError{field + ": must be a number (got " + engine::JsonExcerpt(v) + ")"};
  const double d = v.get<double>();
  if (!engine::FitsFloat(d))
    throw DataFieldError{field + ": must be a finite number"};
  // The range is checked on the float the game uses: 1e-300 passes "> 0" as a double and is 0
  // as a float.
  const float f = static_cast<float>(d);
  // Written as a negation so that NaN, which fails both comparisons, would be refused as well.
  if (!(f >= range.min && f <= range.max)) {
    // unit must not be null, as its first character is read; an empty one adds nothing to the
    // message.
    std::string unit = *range.unit ? std::string(" ") + range.unit : "";
    throw DataFieldError{field + ": must be from " + engine::FormatFloat(range.min) + " to " +
                         engine::FormatFloat(range.max) + unit + " (got " + engine::JsonExcerpt(v) + ")"};
  }
  return f;
}

int ReadInt(const json& obj, const std::string& path, const char* key, IntRange range) {
  const json& v = RequireField(obj, path, key);
  const std::string field = FieldPath(path, key);
  const std::string got = " (got " + engine::JsonExcerpt(v) + ")";
  if (!v.is_number()) throw DataFieldError{field + ": must be a whole number" + got};
  bool inRange = false;
  long long n = 0;
  // Tested first because is_number_integer is true for unsigned values too. The comparison stays
  // unsigned: with a max of 100, 18446744073709551615 is refused instead of turning into -1.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    inRange = u <= static_cast<unsigned long long>(range.max);
    n = inRange ? static_cast<long long>(u) : 0;
  } else if (v.is_number_integer()) {
    n = v.get<long long>();
    inRange = true;
  } else {
    const double d = v.get<double>();
    // A number written as 5.0 is accepted as 5, while 5.5 is not.
    if (!std::isfinite(d) || d != std::floor(d))
      throw DataFieldError{field + ": must be a whole number" + got};
    // The size is checked before the cast, since converting a double too large for long long is
    // undefined.
    inRange = std::fabs(d) <= 2147483647.0;
    n = inRange ? static_cast<long long>(d) : 0;
  }
  if (!inRange || n < range.min || n > range.max) {
    throw DataFieldError{field + ": must be from " + std::to_string(range.min) + " to " +
                         std::to_string(range.max) + got};
  }
  return static_cast<int>(n);
}

std::string ReadText(const json& obj, const std::string& path, const char* key) {
  const json& v = RequireField(obj, path, key);
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    throw DataFieldError{FieldPath(path, key) + ": must be a non-empty string"};
  return v.get<std::string>();
}

std::array<float, 3> ReadVec3(const json& obj, const std::string& path, const char* key, FloatRange range) {
  const json& v = RequireField(obj, path, key);
  const std::string field = FieldPath(path, key);
  if (!v.is_array() || v.size() != 3)
    throw DataFieldError{field + ": must be a list of 3 numbers (got " + engine::JsonExcerpt(v) + ")"};
  std::array<float, 3> out{};
  // Elements carry their index, so a bad second number in "position" is reported as "position[1]".
  for (size_t i = 0; i < 3; ++i) out[i] = FloatValue(v[i], field + "[" + std::to_string(i) + "]", range);
  return out;
}

void RequireObject(const json& v, const std::string& field) {
  if (!v.is_object()) throw DataFieldError{(field.empty() ? "" : field + ": ") + "must be an object"};
}

}  // namespace game
