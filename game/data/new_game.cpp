/*
 * Reads a new game's starting amounts from a JSON document, given as a path or as text, and
 * returns either both amounts or one error line. Both entry points share FromDocument, which
 * catches the readers' DataFieldError and puts the file name in front.
 */
#include "game/data/new_game.h"

#include <nlohmann/json.hpp>

#include "game/data/data_fields.h"

namespace game {

namespace {

NewGameValuesResult FromDocument(const nlohmann::json& doc, const std::string& file) {
  NewGameValuesResult result;
  try {
    if (!doc.is_object()) throw DataFieldError{"must be an object"};
    NewGameValues values;
    values.startingCash = ReadFloat(doc, "", "startingCash", kCashRange);
    values.startingEnergy = ReadFloat(doc, "", "startingEnergy", kEnergyRange);
    // Assigned after both reads, so a bad startingEnergy never leaves a result with only the cash
    // taken from the file.
    result.values = values;
  } catch (const DataFieldError& f) {
    result.error = file + ": " + f.message;
  }
  return result;
}

}  // namespace

NewGameValuesResult ParseNewGameValues(const std::string& text, const std::string& file) {
  NewGameValuesResult result;
  nlohmann::json doc;
  if (!ParseDataText(text, file, doc, result.error)) return result;
  return FromDocument(doc, file);
}

NewGameValuesResult LoadNewGameValues(const std::string& path) {
  NewGameValuesResult result;
  nlohmann::json doc;
  if (!ReadDataFile(path, doc, result.error)) return result;
  return FromDocument(doc, path);
}

}  // namespace game
