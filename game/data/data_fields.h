#pragma once
// Reading designer values out of a data file (assets/data/*.json). Each value is checked in
// the type it is used in (a weight becomes a float first, then meets its range) and every
// refusal names file, field and reason, quoting at most a short excerpt of the bad value.
//
// Inside a loader the readers throw DataFieldError ("field: reason"); the loader catches it
// and prefixes its file name.
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

struct DataFieldError {
  std::string message;
};

// A field's accepted values and the unit shown in the refusal ("kg", "$", or none).
struct FloatRange {
  float min;
  float max;
  const char* unit = "";
};
struct IntRange {
  int min;
  int max;
};

// The ranges the shipped files are held to; a value outside is a packaging fault, not play.
inline constexpr FloatRange kItemWeightRange{0.1f, 1000.f,
                                             "kg"};           // per unit; a deal's count is weight / this
inline constexpr FloatRange kPriceRange{0.f, 100000.f, "$"};  // per unit or per purchase
inline constexpr FloatRange kCashRange{0.f, 1000000.f, "$"};
inline constexpr FloatRange kEnergyRange{0.f, 1000000.f};

// The file's bytes (at most kMaxDataFileBytes) parsed with the nesting limit. On failure
// returns false and sets `error` to "path: reason".
inline constexpr std::size_t kMaxDataFileBytes = 1 << 20;
bool ReadDataFile(const std::string& path, nlohmann::json& out, std::string& error);
// The same for text in hand; `file` names it in the error.
bool ParseDataText(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error);

// `path` is where `obj` sits ("items[2]"; empty at the top); the error names path.key.
const nlohmann::json& RequireField(const nlohmann::json& obj, const std::string& path, const char* key);
float ReadFloat(const nlohmann::json& obj, const std::string& path, const char* key, FloatRange range);
int ReadInt(const nlohmann::json& obj, const std::string& path, const char* key, IntRange range);
std::string ReadText(const nlohmann::json& obj, const std::string& path, const char* key);
// The same checks on a value in hand, named `field` ("shredders[2].yaw").
float FloatValue(const nlohmann::json& v, const std::string& field, FloatRange range);
// [x, y, z] of numbers, each within `range`.
std::array<float, 3> ReadVec3(const nlohmann::json& obj, const std::string& path, const char* key,
                              FloatRange range);
// `v` must be an object ("field: must be an object"; the document itself when `field` is empty).
void RequireObject(const nlohmann::json& v, const std::string& field);

// "path.key", or "key" at the top.
std::string FieldPath(const std::string& path, std::string_view key);

}  // namespace game
