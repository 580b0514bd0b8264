// Every scene of the game loads headless, as the app sets a run up, and plays a few seconds
// without one warning or error on the log: a component whose designer-set references are
// missing says so at start (engine/core/required.h), so this is where bad wiring shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/data/data_files.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

namespace {

struct SceneCase {
  const char* name;   // the test's name
  const char* scene;  // the scene loaded
  const char* spawn;  // --spawn for "Gameplay", or null
};
void PrintTo(const SceneCase& c, std::ostream* os) {
  *os << "'" << c.scene << "'" << (c.spawn ? " --spawn " : "") << (c.spawn ? c.spawn : "");
}

const SceneCase kCases[] = {
    {"Splash", "Splash", nullptr},
    {"MainMenu", "Main Menu", nullptr},
    {"GameplayWarehouse", "Gameplay", "warehouse"},
    {"GameplaySite0", "Gameplay", "site:0"},
    {"GameplaySite1", "Gameplay", "site:1"},
    {"GameplaySite2", "Gameplay", "site:2"},
    {"GameplaySite3", "Gameplay", "site:3"},
    {"GameplayViewCorner", "Gameplay", "view:corner"},
    {"GameplayViewMachines", "Gameplay", "view:machines"},
    {"GameplayViewDoor", "Gameplay", "view:door"},
    {"GameplayViewShredder", "Gameplay", "view:shredder"},
    {"GameplayViewStorage", "Gameplay", "view:storage"},
    {"Showcase", "Showcase", nullptr},
    {"SitePreview0", "SitePreview0", nullptr},
    {"SitePreview1", "SitePreview1", nullptr},
    {"SitePreview2", "SitePreview2", nullptr},
    {"SitePreview3", "SitePreview3", nullptr},
    {"GuidancePreview", "GuidancePreview", nullptr},
    {"TrashPreview", "TrashPreview", nullptr},
    {"ShopPreview", "ShopPreview", nullptr},
    {"ShopBargainPreview", "ShopBargainPreview", nullptr},
    {"ContractsPreview", "ContractsPreview", nullptr},
    {"ContractsShortPreview", "ContractsShortPreview", nullptr},
    {"ContractsDonePreview", "ContractsDonePreview", nullptr},
    {"MarketPreview", "MarketPreview", nullptr},
    {"MachinesPreview", "MachinesPreview", nullptr},
    {"StockPreview", "StockPreview", nullptr},
};

// Long enough for the splash to hand over to the menu and for every delayed start-up step
// (the tutorial's first step comes 0.5 s after start) to have run.
constexpr float kPlaySeconds = 3.f;

std::string Problems(const engine::LogCapture& log) {
  std::string out;
  for (const engine::LogEntry& e : log.Entries()) {
    if (e.level >= engine::LogLevel::Warning && e.level != engine::LogLevel::Off)
      out += std::string("  [") + engine::Log::LevelName(e.level) + "] " + e.message + "\n";
  }
  return out;
}

class EverySceneLoadTest : public ::testing::TestWithParam<SceneCase> {
 protected:
  void SetUp() override {
    game_testing::ResetGameGlobals();
    // As a headless run of the app: the silent audio device, the platform services with a
    // data directory of their own and the internet reachable (a headless run is online
    // unless told --offline; offline, the game stops behind its no-internet screen), every
    // scene registered.
    std::filesystem::create_directories(dataDir);
    engine::AudioSystem::Of(world.Engine());
    engine::ServicesConfig services;
    services.dataDir = dataDir.string();
    services.remoteSettingsPath = game::AssetDirectory() + "/remote_settings.json";
    services.servicesConfigPath = game::AssetDirectory() + "/services.json";
    services.offline = false;
    engine::InstallServices(world.Engine(), services);
    game::RegisterScenes(world.Engine().Scenes());
    game::RegisterPreviewScenes(world.Engine().Scenes());
  }
  void TearDown() override {
    game_testing::ResetGameGlobals();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                  ("sortyard-every-scene-" + std::to_string(::getpid()) + "-" + GetParam().name);
  testing_support::TestWorld world;
};

}  // namespace

TEST_P(EverySceneLoadTest, PlaysWithoutWarningsOrErrors) {
  const SceneCase& c = GetParam();
  if (c.spawn) {
    std::string error;
    game::GetStartOptions().spawn = game::ParseSpawn(c.spawn, error);
    ASSERT_TRUE(game::GetStartOptions().spawn) << error;
  }
  world.Engine().Scenes().Load(c.scene);
  world.RunFor(kPlaySeconds);
  EXPECT_EQ(Problems(world.Log()), "") << ::testing::PrintToString(c);
}

INSTANTIATE_TEST_SUITE_P(Scenes, EverySceneLoadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

// A scene added to the game without a row above would go untested.
TEST(EverySceneLoadTable, CoversEveryRegisteredScene) {
  testing_support::TestWorld world;
  game::RegisterScenes(world.Engine().Scenes());
  game::RegisterPreviewScenes(world.Engine().Scenes());
  for (const std::string& name : world.Engine().Scenes().RegisteredNames()) {
    if (name == "Test") continue;  // the fixture's own
    const bool listed = std::any_of(std::begin(kCases), std::end(kCases), [&](const SceneCase& c) { return name == c.scene; });
    EXPECT_TRUE(listed) << "scene '" << name << "' has no row in the every-scene table";
  }
}

// Every spawn the command line accepts has a Gameplay row.
TEST(EverySceneLoadTable, CoversEverySpawn) {
  std::vector<std::string> spawns = {"warehouse"};
  for (int i = 0; i < game::kClientSiteCount; ++i) spawns.push_back("site:" + std::to_string(i));
  for (std::string_view v : game::kSpawnViews) spawns.push_back("view:" + std::string(v));
  for (const std::string& spawn : spawns) {
    const bool listed = std::any_of(std::begin(kCases), std::end(kCases),
                                    [&](const SceneCase& c) { return c.spawn && spawn == c.spawn; });
    EXPECT_TRUE(listed) << "--spawn " << spawn << " has no Gameplay row in the every-scene table";
  }
}
