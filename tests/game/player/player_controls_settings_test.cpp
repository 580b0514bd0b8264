/*
 * Checks the path of the player's settings from the store to the sliders and switches, and on to
 * the camera, the look sensitivity and the audio mixer. The rig builds a pause panel, a settings
 * panel and a bare player, and the fixture loads it into a test world. Stored values are taken
 * over during the load, so a test that needs its own writes them first. After that, slider changes
 * act at once but reach the store when the screen closes, while the switches write their
 * preference as they are toggled.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/camera.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_query.h"
#include "game/player/player_controls_settings.h"
#include "game/scenes/settings_screen.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/toggle_button.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::Settings;
using engine::UiQuery;
using testing_support::TestWorld;

namespace {

// The settings component wired the way the gameplay scene wires it, over a bare player.
struct SettingsRig {
  PlayerControlsSettings* c = nullptr;
  engine::Camera* camera = nullptr;
  engine::FirstPersonController* fpc = nullptr;
  engine::Slider* fov = nullptr;
  engine::Slider* sens = nullptr;
  engine::SceneObject* pausePanel = nullptr;
  engine::SceneObject* settingsPanel = nullptr;
  ToggleButton* music = nullptr;
  ToggleButton* sfx = nullptr;
  int openClicks = 0;

  static ToggleButton* Switch(engine::Scene& s, const char* name, engine::SceneObject* parent) {
    engine::SceneObject* o = game_test::MakeButton(s, name, parent);
    auto* t = o->AddComponent<ToggleButton>();
    t->button = o->GetComponent<engine::Button>();
    return t;
  }

  void Build(engine::Scene& s) {
    engine::SceneObject* player = s.CreateObject("Player");
    fpc = player->AddComponent<engine::FirstPersonController>();
    // Starts away from the 3.5 default, as the camera does from 60, so a test that finds the
    // defaults knows they were written over these.
    fpc->lookSensitivity = 1.5f;
    camera = s.CreateObject("Camera", player)->AddComponent<engine::Camera>();
    camera->fieldOfView = 65.f;
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    pausePanel = game_test::MakeUi(s, "PausePanel", canvas);
    engine::Button* open =
        game_test::MakeButton(s, "Settings", pausePanel, {100.f, 50.f})->GetComponent<engine::Button>();
    open->onClick.AddListener([this] { ++openClicks; });  // someone else's listener
    settingsPanel = game_test::MakeUi(s, "SettingsPanel", canvas, {960.f, 540.f}, {900.f, 900.f});
    engine::Button* back =
        game_test::MakeButton(s, "Back", settingsPanel, {450.f, 100.f})->GetComponent<engine::Button>();
    engine::SceneObject* fovTrack = game_test::MakeUi(s, "Fov", settingsPanel, {450.f, 800.f});
    fovTrack->AddComponent<engine::Image>();
    fov = fovTrack->AddComponent<engine::Slider>();
    sens = game_test::MakeUi(s, "Sens", settingsPanel, {450.f, 650.f})->AddComponent<engine::Slider>();
    music = Switch(s, "Music", settingsPanel);
    sfx = Switch(s, "Effects", settingsPanel);
    settingsPanel->SetActive(false);

    // Its references are filled in after AddComponent but within the same load callback; the first
    // test expects the values to be applied as soon as the load returns.
    c = s.CreateObject("ControlsSettings")->AddComponent<PlayerControlsSettings>();
    c->SettingsPanel = settingsPanel;
    c->PausePanel = pausePanel;
    c->openSetting = open;
    c->closeSetting = back;
    c->fpsController = fpc;
    c->mainCamera = camera;
    game::BindControlsSettings(c, fov, sens, music, sfx);  // the real screen's wiring
  }
};

// Both components are reached through static instance handles that outlive a world, so they are
// cleared before and after each test. A leftover one could otherwise stand in for the one the next
// scene makes.
class ControlsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerControlsSettings::instance.Reset();
    AudioManager::instance.Reset();
  }
  void TearDown() override {
    PlayerControlsSettings::instance.Reset();
    AudioManager::instance.Reset();
  }
  void Load() {
    world.Load([&](engine::Scene& s) { rig.Build(s); });
    world.Step();
  }
  TestWorld world;
  SettingsRig rig;
};

TEST_F(ControlsSettingsTest, FirstStartWritesTheDefaultsAndAppliesThemAtOnce) {
  world.Load([&](engine::Scene& s) { rig.Build(s); });
  // Enabled during the load: no frame has run yet.
  Settings& st = Settings::Current();
  // The fallback of -1 tells a value that was really written from one that is merely defaulted on
  // reading.
  EXPECT_FLOAT_EQ(st.GetFloat("FOV", -1.f), 60.f);
  EXPECT_FLOAT_EQ(st.GetFloat("MouseSensitivity", -1.f), 3.5f);
  EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 60.f);
  EXPECT_FLOAT_EQ(rig.fpc->lookSensitivity, 3.5f);
  EXPECT_FLOAT_EQ(rig.fov->Value(), 60.f);
  EXPECT_FLOAT_EQ(rig.sens->Value(), 3.5f);
  EXPECT_FLOAT_EQ(rig.fov->minValue, 50.f);
  EXPECT_FLOAT_EQ(rig.sens->maxValue, 8.f);
  EXPECT_TRUE(rig.music->isOn);
  EXPECT_TRUE(rig.sfx->isOn);
  EXPECT_TRUE(world.Log().Contains("Music On"));
  EXPECT_TRUE(world.Log().Contains("SFX On"));
  EXPECT_EQ(st.GetInt("IsMusicOn", -1), 1);
  EXPECT_EQ(st.GetInt("IsSFXOn", -1), 1);
  EXPECT_EQ(PlayerControlsSettings::instance.Get(), rig.c);
}

struct StoredCase {
  const char* name;
  float fov, sens;
  float expectFov, expectSens;
};

class ControlsSettingsStoredTest : public ControlsSettingsTest,
                                   public ::testing::WithParamInterface<StoredCase> {};

TEST_P(ControlsSettingsStoredTest, StoredValuesReachTheCameraAndControllerWithinTheSliderRange) {
  const StoredCase& c = GetParam();
  // Written before Load, since the component takes the stored values over while the scene loads.
  Settings::Current().SetFloat("FOV", c.fov);
  Settings::Current().SetFloat("MouseSensitivity", c.sens);
  Load();
  EXPECT_FLOAT_EQ(rig.camera->fieldOfView, c.expectFov);
  EXPECT_FLOAT_EQ(rig.fov->Value(), c.expectFov);
  EXPECT_FLOAT_EQ(rig.fpc->lookSensitivity, c.expectSens);
  EXPECT_FLOAT_EQ(rig.sens->Value(), c.expectSens);
}

// The field of view runs from 50 to 90 and the sensitivity starts at 0.5, so 170 becomes 90 and -4
// becomes 0.5. NaN has no nearest end and falls back to the default of 60, while the good
// sensitivity of 3 stored beside it is kept.
INSTANTIATE_TEST_SUITE_P(Table, ControlsSettingsStoredTest,
                         ::testing::Values(StoredCase{"InRange", 75.f, 2.f, 75.f, 2.f},
                                           // Values the sliders cannot show are pulled into their range, so
                                           // the camera never sits at a value the screen does not show.
                                           StoredCase{"OutOfRange", 170.f, -4.f, 90.f, 0.5f},
                                           StoredCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(),
                                                      3.f, 60.f, 3.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsSettingsTest, SlidersApplyAtOnceAndAreStoredWhenTheScreenCloses) {
  Load();
  ASSERT_TRUE(UiQuery::Click("Canvas/PausePanel/Settings"));
  EXPECT_EQ(rig.openClicks, 1);
  EXPECT_TRUE(rig.settingsPanel->ActiveSelf());
  EXPECT_FALSE(rig.pausePanel->ActiveSelf());

  rig.fov->SetValue(80.f);
  rig.sens->SetValue(5.25f);
  EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 80.f);
  EXPECT_FLOAT_EQ(rig.fpc->lookSensitivity, 5.25f);
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("FOV"), 60.f);  // not yet

  ASSERT_TRUE(UiQuery::Click("Canvas/SettingsPanel/Back"));
  EXPECT_FALSE(rig.settingsPanel->ActiveSelf());
  EXPECT_TRUE(rig.pausePanel->ActiveSelf());
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("FOV"), 80.f);
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("MouseSensitivity"), 5.25f);

  // Dragging the slider reaches the camera through the slider's event.
  ASSERT_TRUE(UiQuery::Click("Canvas/PausePanel/Settings"));
  // With 80 in force, a click at the centre of the 50 to 90 track gives 50 + 0.5 * 40 = 70. No
  // SetValue is involved, so this covers the way from the pointer to the camera.
  ASSERT_TRUE(UiQuery::Click("Canvas/SettingsPanel/Fov"));  // the middle of the track
  EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 70.f);
}

TEST_F(ControlsSettingsTest, SwitchesWriteThePreferencesAndTheMixer) {
  // Music has no stored value and so starts on, which leaves the two switches in opposite states.
  Settings::Current().SetInt("IsSFXOn", 0);
  AudioManager* audio = nullptr;
  world.Load([&](engine::Scene& s) {
    audio = game_test::MakeAudio(s, {});
    // Set before the rig is built, so the mixer is there when the settings component is enabled
    // and applies the stored switch states.
    audio->AudioMixer = &engine::AudioSystem::Of(world.Engine()).Mixer();
    rig.Build(s);
  });
  world.Step();
  EXPECT_TRUE(rig.music->isOn);
  EXPECT_FALSE(rig.sfx->isOn);
  EXPECT_TRUE(world.Log().Contains("SFX Off"));
  ASSERT_TRUE(audio && audio->AudioMixer);
  float db = 0.f;
  ASSERT_TRUE(audio->AudioMixer->GetFloat(audio->sfxGroupVolumeName, db));
  EXPECT_NEAR(db, AudioManager::VolumeToDecibels(0.f), 1e-3f);

  // Opens the panel first: both switches sit under it, and it starts inactive.
  rig.c->ShowSettings(true);
  rig.music->Toggle();
  rig.sfx->Toggle();
  EXPECT_EQ(Settings::Current().GetInt("IsMusicOn", -1), 0);
  EXPECT_EQ(Settings::Current().GetInt("IsSFXOn", -1), 1);
  // db still holds the same level from the effects check, so the assertion on GetFloat's result is
  // what shows that this is a new reading.
  ASSERT_TRUE(audio->AudioMixer->GetFloat(audio->musicGroupVolumeName, db));
  EXPECT_NEAR(db, AudioManager::VolumeToDecibels(0.f), 1e-3f);
}

TEST_F(ControlsSettingsTest, DisablingUnhooksOnlyItsOwnButtonListeners) {
  Load();
  // The open button carries two listeners, the component's and the rig's counter. Removing both
  // would leave openClicks at 0, and removing neither would open the panel.
  rig.c->SetEnabled(false);
  ASSERT_TRUE(UiQuery::Click("Canvas/PausePanel/Settings"));
  EXPECT_FALSE(rig.settingsPanel->ActiveSelf());
  EXPECT_EQ(rig.openClicks, 1);  // the other listener is still there
}

}  // namespace
