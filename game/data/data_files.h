#pragma once
// The shipped data files (assets/data/*.json) and the values the gameplay scene reads from
// them. Each file is loaded once per run; a file that cannot be used is reported (file,
// field, reason) and the caller gets nothing (or the documented fallback).
#include <string>

namespace game {

struct NewGameValues;

// The directory of the data files: the build's assets/data unless a run sets another.
const std::string& DataDirectory();
void SetDataDirectory(std::string directory);
std::string DataFilePath(const std::string& fileName);

// new_game.json; when it cannot be used, the error is logged once and the built-in values
// of NewGameValues stand in, so a new game still starts with money to play.
const NewGameValues& ShippedNewGameValues();

}  // namespace game
