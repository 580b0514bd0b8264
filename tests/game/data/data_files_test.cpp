/*
 * Checks how the asset directory is found from the executable's directory, using small directory
 * trees built under the system's temporary directory, and that the shipped data loads from the
 * place found.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/data/data_files.h"

namespace game {
namespace {
namespace fs = std::filesystem;

// The assets are found from the executable's own directory, whichever layout it sits in.
TEST(AssetDirectoryTest, FoundNextToInstalledOrInTheBuildTree) {
  // The process id keeps test runs at the same time out of each other's tree.
  const fs::path root = fs::temp_directory_path() / ("sortyard_assets_" + std::to_string(::getpid()));
  fs::remove_all(root);
  struct Case {
    const char* exeDir;
    std::vector<const char*> dataDirs;  // assets/data directories that exist
    const char* found;                  // "" when none
  } cases[] = {
      {"prefix/bin", {"prefix/share/sortyard/assets/data"}, "prefix/share/sortyard/assets"},
      {"src/build/release", {"src/assets/data"}, "src/assets"},
      {"copy", {"copy/assets/data", "assets/data"}, "copy/assets"},  // beside it comes first
      {"prefix/bin", {"prefix/share/sortyard/assets"}, ""},          // no data/ inside: not assets
      {"lonely/bin", {}, ""},
  };
  for (const Case& c : cases) {
    // Each case needs an empty tree: the fourth shares its prefix with the first, whose data
    // directory would otherwise still be there and be found.
    fs::remove_all(root);
    fs::create_directories(root / c.exeDir);
    for (const char* d : c.dataDirs) fs::create_directories(root / d);
    std::vector<std::string> tried;
    const std::string found = FindAssetDirectory((root / c.exeDir).string(), &tried);
    EXPECT_EQ(found, *c.found ? (root / c.found).string() : "") << c.exeDir;
    // The count is fixed only for a failed search, which must have listed all three candidates.
    EXPECT_EQ(tried.size(), *c.found ? tried.size() : 3u);
  }
  EXPECT_EQ(AssetDirectoryCandidates("/opt/sortyard/bin"),
            (std::vector<std::string>{"/opt/sortyard/bin/assets", "/opt/sortyard/share/sortyard/assets",
                                      "/opt/assets"}));
  fs::remove_all(root);
}

TEST(AssetDirectoryTest, TheShippedDataLoads) {
  EXPECT_EQ(LoadShippedData(), "");
  // Built from AssetDirectory(), so the check holds in whichever layout the test runs.
  EXPECT_EQ(DataFilePath("items.json"), AssetDirectory() + "/data/items.json");
}

}  // namespace
}  // namespace game
