#include "game/data/data_files.h"

#include <optional>

#include "engine/core/log.h"
#include "game/data/new_game.h"

#ifndef SORTYARD_DATA_DIR
#define SORTYARD_DATA_DIR "assets/data"
#endif

namespace game {

namespace {
std::string& Directory() {
  static std::string directory = SORTYARD_DATA_DIR;
  return directory;
}
}  // namespace

const std::string& DataDirectory() {
  return Directory();
}
void SetDataDirectory(std::string directory) {
  Directory() = std::move(directory);
}
std::string DataFilePath(const std::string& fileName) {
  return Directory() + "/" + fileName;
}

const NewGameValues& ShippedNewGameValues() {
  static const NewGameValues values = [] {
    NewGameValuesResult r = LoadNewGameValues(DataFilePath("new_game.json"));
    if (!r.values) {
      engine::Log::Error(r.error + " (a new game starts with the built-in amounts)");
      return NewGameValues{};
    }
    return *r.values;
  }();
  return values;
}

}  // namespace game
