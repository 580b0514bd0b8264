/*
 * Follows two things from the store to the running game and back: the field of view and look
 * sensitivity, and the stamina that sprinting uses up. Values are written to Settings before Load
 * when a test needs a given start. The tests then work the sliders, buttons and keys and compare
 * the camera, the controller, the labels and the store. Keys, axes and globals last beyond a
 * single step, so TearDown clears them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"
#include "game/player/player_controls_settings.h"
#include "game/player/player_stamina_controller.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/settings_screen.h"
#include "game/scenes/stamina_hud.h"
#include "game/scenes/start_options.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

using engine::Settings;
using engine::UiQuery;
using testing_support::TestWorld;

namespace {

constexpr const char* kSettings = "HUD/PauseMenu/SettingsPanel";

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

class GameplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    game::RegisterScenes(world.Engine().Scenes());
  }
  // Runs after a failed ASSERT as well. The sprint test ends with Shift and the axis still held,
  // so they are released here.
  void TearDown() override {
    input.ReleaseAll();
    input.ClearAxis("Vertical");
    ResetGlobals();
  }
  // Settings that the scene should start from must be written before this call. The five frames at
  // the end let the scene's components run before a test looks at them.
  void Load() {
    world.Engine().Scenes().Load(game::kGameplayScene);
    player = world.Scene().Find("Player")->GetComponent<engine::FirstPersonController>();
    camera = player->Owner().GetComponentInChildren<engine::Camera>(true);
    world.Step(5);
  }
  // The name is the slider's path below the settings panel. It must exist, as the lookup is
  // dereferenced unchecked.
  engine::Slider* SliderAt(const std::string& name) {
    return world.Scene().Find(std::string(kSettings) + "/" + name)->GetComponent<engine::Slider>();
  }
  std::string TextAt(const std::string& path) {
    return world.Scene().Find(path)->GetComponent<engine::Text>()->GetText();
  }

  TestWorld world;
  engine::InputInjector input;
  engine::FirstPersonController* player = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(GameplaySettingsTest, FirstStartStoresAndUsesTheDefaultViewAndSensitivity) {
  Load();
  // The fallback of -1 shows that the default was really stored, not just used.
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("FOV", -1.f), 60.f);
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("MouseSensitivity", -1.f), 3.5f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.f);
  EXPECT_FLOAT_EQ(player->lookSensitivity, 3.5f);
  ASSERT_NE(PlayerControlsSettings::instance.Get(), nullptr);
  // The settings component must drive the player's own camera, or moving the slider would change
  // nothing on screen.
  EXPECT_EQ(PlayerControlsSettings::instance->mainCamera.Get(), camera);
}

TEST_F(GameplaySettingsTest, TheSettingsScreenReplacesThePausePanelAndStoresItsSlidersOnBack) {
  Load();
  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Settings"));
  EXPECT_TRUE(UiQuery::IsVisible(std::string(kSettings) + "/FieldOfView"));
  EXPECT_TRUE(UiQuery::IsVisible(std::string(kSettings) + "/Sensitivity"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/PauseMenu/Panel"));
  world.Step(1);
  EXPECT_EQ(TextAt(std::string(kSettings) + "/FieldOfViewValue"), "60");
  EXPECT_EQ(TextAt(std::string(kSettings) + "/SensitivityValue"), "3.5");

  // A press on the middle of the track is the middle of the range, and reaches the camera at once.
  ASSERT_TRUE(UiQuery::Click(std::string(kSettings) + "/FieldOfView"));
  // The click has already changed the camera, with no frame in between. The tolerance of half a
  // degree allows for where on the track the press lands.
  EXPECT_NEAR(camera->fieldOfView, (game::kFovMin + game::kFovMax) * 0.5f, 0.5f);
  SliderAt("FieldOfView")->SetValue(game::kFovMax);
  SliderAt("Sensitivity")->SetValue(2.f);
  world.Step(1);  // paused: the labels still follow
  EXPECT_FLOAT_EQ(camera->fieldOfView, game::kFovMax);
  EXPECT_FLOAT_EQ(player->lookSensitivity, 2.f);
  // The field of view is shown as a whole number and the sensitivity with one decimal, so 2 reads
  // 2.0.
  EXPECT_EQ(TextAt(std::string(kSettings) + "/FieldOfViewValue"), "90");
  EXPECT_EQ(TextAt(std::string(kSettings) + "/SensitivityValue"), "2.0");

  ASSERT_TRUE(UiQuery::Click(std::string(kSettings) + "/Back"));
  EXPECT_FALSE(UiQuery::IsVisible(kSettings));
  EXPECT_TRUE(UiQuery::IsVisible("HUD/PauseMenu/Panel/Resume"));
  // The camera followed the slider at once, but the stored value is checked after Back, which is
  // the step that has to write it.
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("FOV"), game::kFovMax);
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("MouseSensitivity"), 2.f);
}

TEST_F(GameplaySettingsTest, ResumingFromTheSettingsScreenStoresItAndTheNextPauseShowsThePausePanel) {
  Load();
  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Settings"));
  SliderAt("FieldOfView")->SetValue(72.f);
  // Escape from the settings screen resumes the game instead of going back one panel, so the
  // slider value has to be stored on this way out too.
  input.PressKey(engine::KeyCode::Escape);
  world.Step(1);
  input.ReleaseKey(engine::KeyCode::Escape);
  world.Step(1);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("FOV"), 72.f);

  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  // The settings panel must not be remembered as open: a new pause begins at the pause panel.
  EXPECT_TRUE(UiQuery::IsVisible("HUD/PauseMenu/Panel/Resume"));
  EXPECT_FALSE(UiQuery::IsVisible(kSettings));
}

TEST_F(GameplaySettingsTest, SprintingShowsTheBarAndEmptyStaminaOffersARefillForEnergy) {
  // Half a unit must outlast the first quarter second of sprinting and be used up half a second
  // later, which is how the two runs below are timed.
  Settings::Current().SetFloat("PlayerSTamina", 0.5f);
  Load();
  auto* stamina = player->GetComponent<PlayerStaminaController>();
  ASSERT_NE(stamina, nullptr);
  auto* bar = world.Scene().Find("HUD/StaminaBar")->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(bar->alpha, 0.f);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/BuySprintPanel"));

  input.SetAxis("Vertical", 1.f);
  input.PressKey(engine::KeyCode::LeftShift);
  world.RunFor(0.25f);
  EXPECT_TRUE(stamina->isSprinting);
  EXPECT_FLOAT_EQ(player->walkSpeed, game::kPlayerRunSpeed);
  EXPECT_GT(bar->alpha, 0.5f);
  world.RunFor(0.5f);
  EXPECT_FALSE(stamina->isSprinting);
  // Running out of stamina has to bring the walking speed back while Shift is still held.
  EXPECT_FLOAT_EQ(player->walkSpeed, game::kPlayerWalkSpeed);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/BuySprintPanel"));
  EXPECT_FALSE(engine::Cursor::Locked());  // the offer needs the pointer

  const float energy = Tessary::CurrencyManager::instance->TotalCurrencyFor("Energy");
  // The refill must be affordable, otherwise the click below would prove nothing.
  ASSERT_GE(energy, static_cast<float>(game::kStaminaRefillPrice));
  ASSERT_TRUE(UiQuery::Click("HUD/BuySprintPanel/Refill"));
  EXPECT_FLOAT_EQ(Tessary::CurrencyManager::instance->TotalCurrencyFor("Energy"),
                  energy - static_cast<float>(game::kStaminaRefillPrice));
  EXPECT_FLOAT_EQ(stamina->stamina, stamina->maxStamina);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/BuySprintPanel"));
  // Closing the offer gives the pointer back to the game.
  EXPECT_TRUE(engine::Cursor::Locked());
}

TEST_F(GameplaySettingsTest, NotNowClosesTheOfferWithoutSpending) {
  // Starting at zero, a quarter second of trying to sprint is enough to bring up the offer.
  Settings::Current().SetFloat("PlayerSTamina", 0.f);
  Load();
  input.SetAxis("Vertical", 1.f);
  input.PressKey(engine::KeyCode::LeftShift);
  world.RunFor(0.25f);
  // Shift is let go before the answer, so a held key has no say in whether the offer stays closed.
  input.ReleaseKey(engine::KeyCode::LeftShift);
  ASSERT_TRUE(UiQuery::IsVisible("HUD/BuySprintPanel"));
  const float energy = Tessary::CurrencyManager::instance->TotalCurrencyFor("Energy");
  ASSERT_TRUE(UiQuery::Click("HUD/BuySprintPanel/NotNow"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/BuySprintPanel"));
  EXPECT_FLOAT_EQ(Tessary::CurrencyManager::instance->TotalCurrencyFor("Energy"), energy);
  // No frame runs between the click and this check, so exactly 0 is expected.
  EXPECT_FLOAT_EQ(player->GetComponent<PlayerStaminaController>()->stamina, 0.f);
}

}  // namespace
