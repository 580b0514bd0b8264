#pragma once
// The shipped assets and the data files in them (assets/data/*.json). Each file is loaded
// once per run. A shipped file that cannot be used is a packaging fault: LoadShippedData
// reports the first one (file, field, reason) and the game refuses to start.
#include <string>
#include <vector>

namespace game {

struct ItemCatalogResult;
struct NewGameValues;
struct NewGameValuesResult;

// The assets directory (holding data/ and remote_settings.json). Set it before the first
// data file is loaded; a run finds it with FindAssetDirectory or is told (--assets).
const std::string& AssetDirectory();
void SetAssetDirectory(std::string directory);
// AssetDirectory() + "/data", and a file in it.
std::string DataDirectory();
std::string DataFilePath(const std::string& fileName);

// Where a run looks for its assets, from the directory of its executable, in order:
//   <exe dir>/assets                    a copy with its assets beside it
//   <exe dir>/../share/sortyard/assets  installed: <prefix>/bin/sortyard
//   <exe dir>/../../assets              the build tree: build/<preset>/sortyard
std::vector<std::string> AssetDirectoryCandidates(const std::string& executableDir);
// The first candidate holding a data/ directory, normalised; empty when none does. `tried`
// receives every candidate looked at.
std::string FindAssetDirectory(const std::string& executableDir, std::vector<std::string>* tried = nullptr);

// Loads every shipped data file. Returns "" when all can be used, else the first one's
// error line ("path: field: reason").
std::string LoadShippedData();

// The loaded files. Without a successful LoadShippedData, a file that cannot be used is
// logged once and its documented fallback stands in (tests and tools; the game refuses).
const ItemCatalogResult& ShippedItemCatalog();
const NewGameValues& ShippedNewGameValues();

}  // namespace game
