#include "game/data/new_game.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using json = nlohmann::json;

struct Fail {
  std::string message;
};

float Amount(const json& doc, const char* key) {
  if (!doc.contains(key)) throw Fail{std::string(key) + ": missing"};
  const json& v = doc.at(key);
  if (!v.is_number()) throw Fail{std::string(key) + ": must be a number (got " + v.dump() + ")"};
  const double d = v.get<double>();
  if (!std::isfinite(d) || d > 1e9) throw Fail{std::string(key) + ": must be a finite number"};
  if (d < 0.0) throw Fail{std::string(key) + ": must be 0 or more (got " + v.dump() + ")"};
  return static_cast<float>(d);
}

}  // namespace

NewGameValuesResult ParseNewGameValues(const std::string& text, const std::string& file) {
  NewGameValuesResult result;
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    result.error = file + ": not valid JSON";
    return result;
  }
  try {
    if (!doc.is_object()) throw Fail{"must be an object"};
    NewGameValues values;
    values.startingCash = Amount(doc, "startingCash");
    values.startingEnergy = Amount(doc, "startingEnergy");
    result.values = values;
  } catch (const Fail& f) {
    result.error = file + ": " + f.message;
  }
  return result;
}

NewGameValuesResult LoadNewGameValues(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseNewGameValues(ss.str(), path);
}

}  // namespace game
