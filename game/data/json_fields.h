#pragma once
// Field readers shared by the data loaders: each checks a value in the type it is used in and
// throws a JsonFieldError naming the field's path and the reason ("shredders[2].yaw: must be a
// number (got "x")"); the loader prefixes the file's name. A bad value is quoted only as a short
// excerpt.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace game::json_fields {

struct JsonFieldError {
  std::string message;
};

// The field `key` of `obj` at `path` ("" for the document itself); missing is an error.
const nlohmann::json& Field(const nlohmann::json& obj, const std::string& path, const std::string& key);
std::string Join(const std::string& path, const std::string& key);
// A short excerpt of a value for an error line.
std::string Excerpt(const nlohmann::json& value);
// A finite number within [lo, hi].
float Number(const nlohmann::json& value, const std::string& path, double lo, double hi);
// A whole number within [lo, hi].
int Integer(const nlohmann::json& value, const std::string& path, int lo, int hi);
// [x, y, z] of finite numbers.
engine::Vec3 Vector3(const nlohmann::json& value, const std::string& path);
// An object (the document or a field).
void RequireObject(const nlohmann::json& value, const std::string& path);

}  // namespace game::json_fields
