// The game tests read the source tree's assets, set before any test loads a data file.
#include "game/data/data_files.h"

namespace {
const bool kAssetsSet = [] {
  game::SetAssetDirectory(SORTYARD_SOURCE_DIR "/assets");
  return true;
}();
}  // namespace
