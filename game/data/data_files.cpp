/*
 * Holds the process's one assets directory, builds data file paths from it and loads shipped files
 * on first use. Each load result sits in a function-local static, so a file is read once and a
 * failure is remembered just like a success. The path is taken at that first load: a later
 * SetAssetDirectory changes the paths but not what is already loaded. LoadShippedData goes through
 * the raw results in turn and stops at the first error.
 */
#include "game/data/data_files.h"

#include <filesystem>

#include "engine/core/log.h"
#include "game/data/item_catalog.h"
#include "game/data/new_game.h"
#include "game/data/tuning.h"
#include "game/data/warehouse_layout.h"

namespace game {

namespace {

namespace fs = std::filesystem;

std::string& Directory() {
  static std::string directory = "assets";
  return directory;
}

const NewGameValuesResult& NewGameFile() {
  static const NewGameValuesResult result = LoadNewGameValues(DataFilePath("new_game.json"));
  return result;
}

}  // namespace

const std::string& AssetDirectory() {
  return Directory();
}
void SetAssetDirectory(std::string directory) {
  Directory() = std::move(directory);
}
std::string DataDirectory() {
  return Directory() + "/data";
}
std::string DataFilePath(const std::string& fileName) {
  return DataDirectory() + "/" + fileName;
}

// Purely textual, no disk access: "/opt/app/bin" gives "/opt/app/bin/assets",
// "/opt/app/share/sortyard/assets" and "/opt/assets".
std::vector<std::string> AssetDirectoryCandidates(const std::string& executableDir) {
  const fs::path exe(executableDir);
  // The install rules (app/CMakeLists.txt) put the assets at share/sortyard/assets beside bin/.
  return {(exe / "assets").lexically_normal().string(),
          (exe / ".." / "share" / "sortyard" / "assets").lexically_normal().string(),
          (exe / ".." / ".." / "assets").lexically_normal().string()};
}

std::string FindAssetDirectory(const std::string& executableDir, std::vector<std::string>* tried) {
  for (std::string& candidate : AssetDirectoryCandidates(executableDir)) {
    if (tried) tried->push_back(candidate);
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path count as "no" instead of
    // throwing, so the search goes on.
    if (fs::is_directory(fs::path(candidate) / "data", ec)) return candidate;
  }
  return "";
}

std::string LoadShippedData() {
  // Every shipped data file is listed here, so a broken one stops the game at the start.
  if (const ItemCatalogResult& r = ShippedItemCatalog(); !r.catalog) return r.error;
  // Asks for the raw result, since ShippedNewGameValues would hide the failure behind its built-in
  // amounts.
  if (const NewGameValuesResult& r = NewGameFile(); !r.values) return r.error;
  if (const WarehouseLayoutResult& r = ShippedWarehouseLayoutFile(); !r.layout) return r.error;
  if (const TuningResult& r = ShippedTuningFile(); !r.values) return r.error;
  return "";
}

const ItemCatalogResult& ShippedItemCatalog() {
  static const ItemCatalogResult result = LoadItemCatalog(DataFilePath("items.json"));
  return result;
}

const NewGameValues& ShippedNewGameValues() {
  static const NewGameValues values = [] {
    const NewGameValuesResult& r = NewGameFile();
    if (!r.values) {
      engine::Log::Error(r.error + " (a new game starts with the built-in amounts)");
      return NewGameValues{};
    }
    return *r.values;
  }();
  return values;
}

}  // namespace game
