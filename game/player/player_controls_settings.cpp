/*
 * Carries the player's settings between the store, the sliders and switches, and the camera,
 * controller and mixer they act on. Enabling the component loads everything; opening the panel
 * reads the slider values again, and closing it writes them back. In between, ChangeFOV and
 * SetSensitivity reach only the camera and the controller, while the music and sound handlers
 * write to the store at once.
 */
#include "game/player/player_controls_settings.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/flow/main_menue_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/toggle_button.h"

engine::Ref<PlayerControlsSettings> PlayerControlsSettings::instance;

namespace {

void SetMixer(bool musicGroup, float value) {
  AudioManager* audio = AudioManager::instance.Get();
  if (!audio) return;
  audio->SetMixerValue(musicGroup ? audio->musicGroupVolumeName : audio->sfxGroupVolumeName, value);
}

void ShowSwitch(ToggleButton* t, bool on) {
  if (!t) return;
  if (on)
    t->ToggleOn();
  else
    t->ToggleOff();
}

// The stored value when it is a usable number, else `fallback`; the slider's range does the
// rest (a value from an older, wider range is pulled into the current one).
float StoredOr(const char* key, float fallback) {
  const float v = engine::Settings::Current().GetFloat(key, fallback);
  // The fallback passed to GetFloat does not catch a stored NaN or infinity, which would otherwise
  // go on to the slider and the camera.
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

void PlayerControlsSettings::Awake() {
  instance = this;
}

void PlayerControlsSettings::Start() {
  engine::CheckRequired(*this, {{"SettingsPanel", SettingsPanel},
                                {"PausePanel", PausePanel},
                                {"openSetting", openSetting},
                                {"closeSetting", closeSetting},
                                {"fpsController", fpsController},
                                {"fovSlider", fovSlider},
                                {"sensitivitySlider", sensitivitySlider},
                                {"mainCamera", mainCamera},
                                {"music", music},
                                {"sfx", sfx}});
}

void PlayerControlsSettings::OnDestroy() {
  // Cleared only while it still points here, so that another instance which has since run Awake
  // keeps its place.
  if (instance.Get() == this) instance.Reset();
}

void PlayerControlsSettings::OnEnable() {
  // LoadSettings covers the two switches and RetrieveSettings the two sliders; it takes both to
  // bring the screen in line with the store.
  LoadSettings();
  RetrieveSettings();
  // Paired with the removal in OnDisable; otherwise each further enable would add another listener
  // to the same button.
  if (engine::Button* b = openSetting.Get()) b->onClick.AddListener(this, [this] { ShowSettings(true); });
  if (engine::Button* b = closeSetting.Get()) b->onClick.AddListener(this, [this] { ShowSettings(false); });
}

void PlayerControlsSettings::OnDisable() {
  // Only our own listeners: the buttons' click sounds stay.
  if (engine::Button* b = openSetting.Get()) b->onClick.RemoveListeners(this);
  if (engine::Button* b = closeSetting.Get()) b->onClick.RemoveListeners(this);
}

void PlayerControlsSettings::LoadSettings() {
  engine::Settings& store = engine::Settings::Current();
  // A missing key counts as on, and a stored number other than 1 counts as off.
  const bool musicOn = store.GetInt(MainMenueManager::kMusicKey, 1) == 1;
  engine::Log::Info(musicOn ? "Music On" : "Music Off");
  ShowSwitch(music.Get(), musicOn);
  const bool sfxOn = store.GetInt(MainMenueManager::kSfxKey, 1) == 1;
  engine::Log::Info(sfxOn ? "SFX On" : "SFX Off");
  ShowSwitch(sfx.Get(), sfxOn);
}

void PlayerControlsSettings::RetrieveSettings() {
  engine::Settings& store = engine::Settings::Current();
  engine::Slider* fov = fovSlider.Get();
  engine::Slider* sens = sensitivitySlider.Get();
  // The ranges go in before the values, because the slider limits a value to the range it has at
  // that moment. With 40 to 90, a stored field of view of 120 shows as 90, and 90 is what the
  // camera gets.
  if (fov) {
    fov->minValue = minFov;
    fov->maxValue = maxFov;
  }
  if (sens) {
    sens->minValue = minSens;
    sens->maxValue = maxSens;
  }

  // The camera and the controller take what the slider shows, whether or not the slider's
  // value changed (its change event alone would leave them at their scene values on a first
  // start, while the store already says 60).
  if (!store.HasKey(kFovKey)) store.SetFloat(kFovKey, kDefaultFov);
  const float fovValue = StoredOr(kFovKey, kDefaultFov);
  if (fov) {
    fov->SetValue(fovValue);
    ApplyFov(fov->Value());
  } else {
    ApplyFov(fovValue);
  }

  // Storing the default also lets the HasKey test in SetSensitivity pass from here on.
  if (!store.HasKey(kSensitivityKey)) store.SetFloat(kSensitivityKey, kDefaultSensitivity);
  const float sensValue = StoredOr(kSensitivityKey, kDefaultSensitivity);
  if (sens) {
    sens->SetValue(sensValue);
    ApplySensitivity(sens->Value());
  } else {
    ApplySensitivity(sensValue);
  }
}

// A missing slider leaves its stored value as it was.
void PlayerControlsSettings::SaveSettings() {
  engine::Settings& store = engine::Settings::Current();
  if (engine::Slider* sens = sensitivitySlider.Get()) store.SetFloat(kSensitivityKey, sens->Value());
  if (engine::Slider* fov = fovSlider.Get()) store.SetFloat(kFovKey, fov->Value());
}

// The two panels are switched in opposite directions. Opening refreshes the sliders from the
// store, and closing stores what they show.
void PlayerControlsSettings::ShowSettings(bool state) {
  if (engine::SceneObject* p = SettingsPanel.Get()) p->SetActive(state);
  if (engine::SceneObject* p = PausePanel.Get()) p->SetActive(!state);
  if (state)
    RetrieveSettings();
  else
    SaveSettings();
}

bool PlayerControlsSettings::IsShown() const {
  const engine::SceneObject* p = SettingsPanel.Get();
  return p && p->ActiveSelf();
}

void PlayerControlsSettings::ChangeFOV() {
  engine::Slider* fov = fovSlider.Get();
  // A change that arrives before RetrieveSettings has put the key in the store is ignored, so the
  // slider's scene value does not reach the camera.
  if (fov && engine::Settings::Current().HasKey(kFovKey)) ApplyFov(fov->Value());
}

void PlayerControlsSettings::SetSensitivity() {
  engine::Slider* sens = sensitivitySlider.Get();
  if (sens && engine::Settings::Current().HasKey(kSensitivityKey)) ApplySensitivity(sens->Value());
}

// The four switch handlers set the mixer and the store together. The stored 1 or 0 is what
// LoadSettings compares with 1 when it next sets the switches.
void PlayerControlsSettings::OnMusic() {
  SetMixer(true, 1.f);
  engine::Settings::Current().SetInt(MainMenueManager::kMusicKey, 1);
}

void PlayerControlsSettings::OffMusic() {
  SetMixer(true, 0.f);
  engine::Settings::Current().SetInt(MainMenueManager::kMusicKey, 0);
}

void PlayerControlsSettings::OnSFX() {
  SetMixer(false, 1.f);
  engine::Settings::Current().SetInt(MainMenueManager::kSfxKey, 1);
}

void PlayerControlsSettings::OffSFX() {
  SetMixer(false, 0.f);
  engine::Settings::Current().SetInt(MainMenueManager::kSfxKey, 0);
}

void PlayerControlsSettings::ApplyFov(float fov) {
  if (engine::Camera* cam = mainCamera.Get()) cam->fieldOfView = fov;
}

void PlayerControlsSettings::ApplySensitivity(float sensitivity) {
  if (engine::FirstPersonController* fpc = fpsController.Get()) fpc->lookSensitivity = sensitivity;
}
