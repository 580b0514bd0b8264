#pragma once
// A new game's starting wallet, loaded from assets/data/new_game.json:
//   {"startingCash": 300, "startingEnergy": 60}
// Cash and energy from 0 to 1,000,000 each; the loader names file, field and reason.
#include <optional>
#include <string>

namespace game {

struct NewGameValues {
  float startingCash = 300.f;
  float startingEnergy = 60.f;
};

struct NewGameValuesResult {
  std::optional<NewGameValues> values;
  std::string error;  // "file: field: reason" when values is empty
};

NewGameValuesResult LoadNewGameValues(const std::string& path);
NewGameValuesResult ParseNewGameValues(const std::string& jsonText, const std::string& fileName);

}  // namespace game
