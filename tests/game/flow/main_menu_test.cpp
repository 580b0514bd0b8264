/*
 * Clicks through the real main menu and checks what reaches the settings store, the audio mixer,
 * the widgets and the active scene. Most tests seed the store first, then open the menu, since the
 * menu reads it on start; reopening the menu shows whether a choice was kept. Gameplay is replaced
 * by a marker scene there. The final test instead runs two engines in turn over one directory on
 * disk, so state can pass between them only through saved files.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_query.h"
#include "game/flow/main_menue_manager.h"
#include "game/items/currency_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/toggle_button.h"
#include "game/scenes/main_menu_scene.h"
#include "support/test_world.h"

using engine::Settings;
using engine::UiQuery;
using testing_support::TestWorld;

namespace {

// UI paths from the canvas down. Appending /On or /Off to a switch path names the child shown for
// that state.
constexpr const char* kContinue = "Canvas/Menu/Continue";
constexpr const char* kNewGame = "Canvas/Menu/NewGame";
constexpr const char* kMusic = "Canvas/Menu/Settings/Music";
constexpr const char* kEffects = "Canvas/Menu/Settings/Effects";

// The real menu scene, with "Gameplay" as a marker scene so loads can be seen.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioManager::instance.Reset();
    world.Engine().Scenes().Register("Gameplay", [](engine::Scene& s) { s.CreateObject("GameplayMarker"); });
    world.Engine().Scenes().Register("Main Menu", game::BuildMainMenu);
  }
  void TearDown() override { AudioManager::instance.Reset(); }

  // Can be called again to revisit the menu. The step gives the new scene a frame to start and
  // apply the stored preferences.
  void OpenMenu() {
    world.Engine().Scenes().Load("Main Menu");
    world.Step(1);
  }
  // Looked up on every call, because reloading the menu replaces the manager and a kept pointer
  // would refer to the old one.
  MainMenueManager* Menu() { return world.Engine().Scenes().FindObjectOfType<MainMenueManager>(); }
  float Db(const char* parameter) {
    // A value far outside the 0 and -80 dB the tests expect, so a failed read cannot pass for a
    // real volume.
    float db = 999.f;
    EXPECT_TRUE(engine::AudioSystem::Of(world.Engine()).Mixer().GetFloat(parameter, db));
    return db;
  }
  const std::string& Active() { return world.Engine().Scenes().ActiveName(); }

  TestWorld world;
};

TEST_F(MainMenuTest, FirstStartHidesContinueAndTurnsMusicAndEffectsOn) {
  OpenMenu();
  EXPECT_FALSE(UiQuery::IsVisible(kContinue));
  EXPECT_TRUE(UiQuery::IsVisible(kNewGame));
  auto& st = Settings::Current();
  // The fallback of -1 tells a missing key from a stored 0, so this proves that the defaults were
  // written to the store.
  EXPECT_EQ(st.GetInt("IsMusicOn", -1), 1);
  EXPECT_EQ(st.GetInt("IsSFXOn", -1), 1);
  // Despite its name, the presence of this key is what makes Continue appear; starting a new game
  // writes it.
  EXPECT_FALSE(st.HasKey("IsPlayingFirstTime"));
  EXPECT_TRUE(world.Log().Contains("Music On"));
  EXPECT_TRUE(world.Log().Contains("SFX On"));
  EXPECT_TRUE(Menu()->musicSource->IsPlaying());
  EXPECT_FLOAT_EQ(Db("MusicVolume"), 0.f);
  EXPECT_FLOAT_EQ(Db("SFXVolume"), 0.f);
  EXPECT_TRUE(Menu()->music->isOn);
  EXPECT_TRUE(Menu()->sfx->isOn);
  EXPECT_TRUE(UiQuery::IsVisible(std::string(kMusic) + "/On"));
  EXPECT_FALSE(UiQuery::IsVisible(std::string(kMusic) + "/Off"));
}

// Without Continue, what is below it moves up and the panel shrinks: no empty band is left
// where Continue would be, neither under New Game nor at the panel's foot.
TEST_F(MainMenuTest, FirstStartLeavesNoGapWhereContinueWouldBe) {
  auto rect = [](const char* path) {
    return UiQuery::Find(path)->GetComponent<engine::RectNode>()->ScreenRect();
  };
  auto gaps = [&] {
    // Dividing by the canvas scale turns screen pixels into canvas units, which keeps the limits
    // below independent of the window size.
    const float scale = UiQuery::Find("Canvas")->GetComponent<engine::Canvas>()->ScaleFactor();
    const engine::UiRect panel = rect("Canvas/Menu"), fresh = rect(kNewGame),
                         heading = rect("Canvas/Menu/Settings/SettingsHeading"), last = rect(kEffects);
    // Y grows upwards, so the first value is the space between New Game's bottom and the settings
    // heading's top, and the second is the space under the last switch.
    return std::pair((fresh.min.y - heading.max.y) / scale, (last.min.y - panel.min.y) / scale);
  };
  Settings::Current().SetInt("IsPlayingFirstTime", 1);
  OpenMenu();
  ASSERT_TRUE(UiQuery::IsVisible(kContinue));
  const auto withContinue = gaps();
  // Leaves the menu before emptying the store, so the next visit builds the layout from a true
  // first-start state.
  world.Engine().Scenes().Load("Gameplay");
  world.Step(1);
  Settings::Current().DeleteAll();
  OpenMenu();
  ASSERT_FALSE(UiQuery::IsVisible(kContinue));
  const auto firstStart = gaps();
  EXPECT_NEAR(firstStart.first, withContinue.first, 0.5f);
  EXPECT_NEAR(firstStart.second, withContinue.second, 0.5f);
  // Absolute limits as well, since two layouts with the same oversized gap would pass the
  // comparisons above.
  EXPECT_LT(firstStart.first, 60.f);
  EXPECT_LT(firstStart.second, 100.f);
}

TEST_F(MainMenuTest, NewGameEmptiesTheStoreThenLoadsGameplayAndContinueShowsAfterwards) {
  auto& st = Settings::Current();
  st.SetFloat("Cash", 999.f);
  st.SetInt("IsTutorialCompleted", 1);
  // Music starts switched off, so its return to 0 dB after the click can come only from the
  // defaults being applied again.
  st.SetInt("IsMusicOn", 0);
  OpenMenu();
  ASSERT_FALSE(Menu()->musicSource->IsPlaying());
  ASSERT_FLOAT_EQ(Db("MusicVolume"), -80.f);

  ASSERT_TRUE(UiQuery::Click(kNewGame));
  // Everything is gone but the new game's marker; the audio defaults apply again.
  ASSERT_EQ(st.Values().size(), 1u);
  EXPECT_EQ(st.GetInt("IsPlayingFirstTime"), 1);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), 0.f);

  world.Step(1);
  EXPECT_EQ(Active(), "Main Menu");  // the load waits 0.1 s
  // Together with the single frame before it, this passes the 0.1 s delay.
  world.RunFor(0.15f);
  EXPECT_EQ(Active(), "Gameplay");

  OpenMenu();
  EXPECT_TRUE(UiQuery::IsVisible(kContinue));
}

TEST_F(MainMenuTest, NewGameAfterPlayingStartsWithTheStartingWallet) {
  // Clears any earlier instance so the wallet made below is the one the menu finds.
  Tessary::CurrencyManager::instance.Reset();
  // A wallet from an earlier game, kept across loads, with money spent and earned.
  auto* holder = world.Scene().CreateObject("Wallet");
  auto* wallet = holder->AddComponent<Tessary::CurrencyManager>();
  wallet->currencies = {Tessary::Currency("Cash", 250.f), Tessary::Currency("Energy", 30.f)};
  // Must come before the spending and earning below, as it puts the starting amounts in place.
  wallet->SetAllCurrenciesInitialValues();
  Tessary::CurrencyManager::instance = wallet;
  // Without this the wallet would be destroyed with its scene when the menu loads.
  world.Engine().Scenes().DontDestroyOnLoad(holder);
  // The wallet now holds 750 Cash and 5 Energy, so getting back 250 and 30 needs a real reset.
  wallet->PlusCurrencyValue("Cash", 500.f);
  wallet->SubtractCurrencyValue("Energy", 25.f);
  OpenMenu();
  ASSERT_TRUE(UiQuery::Click(kNewGame));
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), 250.f);
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Energy"), 30.f);
  // The store holds the starting cash too, so the reset wallet is written after the store was
  // emptied, not before.
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("Cash"), 250.f);
  Tessary::CurrencyManager::instance.Reset();
}

TEST_F(MainMenuTest, ContinueLoadsGameplayAndKeepsTheSavedGame) {
  auto& st = Settings::Current();
  st.SetInt("IsPlayingFirstTime", 1);
  st.SetFloat("Cash", 321.f);
  OpenMenu();
  ASSERT_TRUE(UiQuery::IsVisible(kContinue));
  ASSERT_TRUE(UiQuery::Click(kContinue));
  // One frame is enough here, unlike New Game with its delay, and neither the saved cash nor the
  // marker changes.
  world.Step(1);
  EXPECT_EQ(Active(), "Gameplay");
  EXPECT_FLOAT_EQ(st.GetFloat("Cash"), 321.f);
  EXPECT_EQ(st.GetInt("IsPlayingFirstTime"), 1);
}

// One menu switch with the store key, mixer parameter and log line it controls. isMusic picks the
// matching toggle and says whether switching off should also stop the music source.
struct SwitchCase {
  const char* path;
  const char* key;
  const char* parameter;
  const char* offLog;
  bool isMusic;
};
// Readable in test listings instead of raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.key; }

// Adds the parameter to the menu fixture, so both switches go through the same scenario.
class MenuSwitchTest : public MainMenuTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MenuSwitchTest, SwitchingOffPersistsAndTheNextVisitStartsOff) {
  const SwitchCase& c = GetParam();
  // Fetches the toggle afresh each time because the scenario reopens the menu halfway.
  auto toggle = [&] { return c.isMusic ? Menu()->music.Get() : Menu()->sfx.Get(); };
  auto& st = Settings::Current();
  OpenMenu();
  ASSERT_TRUE(UiQuery::Click(c.path));
  EXPECT_EQ(st.GetInt(c.key, -1), 0);
  EXPECT_FLOAT_EQ(Db(c.parameter), -80.f);
  EXPECT_FALSE(toggle()->isOn);
  EXPECT_TRUE(UiQuery::IsVisible(std::string(c.path) + "/Off"));
  // Turning effects off mutes their mixer channel but leaves the music playing; turning music off
  // stops its source.
  EXPECT_EQ(Menu()->musicSource->IsPlaying(), !c.isMusic);
  world.Step(1);
  EXPECT_TRUE(AudioManager::instance->GetSound(SoundName::ButtonTap)->source->IsPlaying());

  // Come back to the menu: the preference is read back.
  world.Log().Clear();
  OpenMenu();
  EXPECT_TRUE(world.Log().Contains(c.offLog));
  EXPECT_FALSE(toggle()->isOn);
  EXPECT_TRUE(UiQuery::IsVisible(std::string(c.path) + "/Off"));
  EXPECT_FLOAT_EQ(Db(c.parameter), -80.f);
  EXPECT_EQ(Menu()->musicSource->IsPlaying(), !c.isMusic);

  // And on again.
  ASSERT_TRUE(UiQuery::Click(c.path));
  EXPECT_EQ(st.GetInt(c.key, -1), 1);
  EXPECT_FLOAT_EQ(Db(c.parameter), 0.f);
  EXPECT_TRUE(toggle()->isOn);
  // Holds for both cases: music has just been switched on again, or was not stopped at all.
  EXPECT_TRUE(Menu()->musicSource->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Switches, MenuSwitchTest,
                         ::testing::Values(SwitchCase{kMusic, "IsMusicOn", "MusicVolume", "Music Off", true},
                                           SwitchCase{kEffects, "IsSFXOn", "SFXVolume", "SFX Off", false}),
                         [](const auto& info) { return info.param.isMusic ? "Music" : "Effects"; });

}  // namespace

#include <unistd.h>

#include <filesystem>

#include "game/scenes/scenes.h"

namespace {

// A real restart: two engine runs over one store on disk, as two launches of the game.
TEST(MenuRestartTest, SwitchesKeepTheirStateAcrossARestart) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // store.
  const fs::path dir = fs::temp_directory_path() / ("sortyard-menu-restart-" + std::to_string(::getpid()));
  // Removes leftovers of an earlier process with the same id, so the first run starts with no
  // saved settings.
  fs::remove_all(dir);
  // One launch of the game: engine, real scenes, menu, then the body. The engine is local and is
  // destroyed on return, so the next run has nothing in memory to rely on.
  auto run = [&](const std::function<void(engine::Engine&)>& body) {
    AudioManager::instance.Reset();
    engine::EngineConfig config;
    config.dataDir = dir.string();
    // Selects the store on disk in dataDir, which is what the second run reads.
    config.inMemorySettings = false;
    engine::Engine e(config);
    engine::Log::SetConsoleEnabled(false);
    game::RegisterScenes(e.Scenes());
    e.Scenes().Load("Main Menu");
    e.Step(2);
    body(e);
    // Sent while the engine is still alive, in the order of a normal exit: quit notice first,
    // destruction after.
    e.SendApplicationQuit();
    AudioManager::instance.Reset();
  };
  run([](engine::Engine& e) {
    // A failed ASSERT leaves just this lambda, so the quit notice and the cleanup at the end still
    // run.
    ASSERT_TRUE(UiQuery::Click(kMusic));
    e.Step(1);
    ASSERT_EQ(Settings::Current().GetInt("IsMusicOn", -1), 0);
  });
  // The effects switch was not touched and must still be on, which shows that each preference is
  // restored separately.
  run([](engine::Engine& e) {
    auto* menu = e.Scenes().FindObjectOfType<MainMenueManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->music->isOn);
    EXPECT_TRUE(menu->sfx->isOn);
    EXPECT_TRUE(UiQuery::IsVisible(std::string(kMusic) + "/Off"));
    EXPECT_FALSE(menu->musicSource->IsPlaying());
  });
  // Console logging is a static switch that each run turned off, so it is restored for the tests
  // that follow.
  engine::Log::SetConsoleEnabled(true);
  fs::remove_all(dir);
}

}  // namespace
