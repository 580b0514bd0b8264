#include "game/flow/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "game/flow/main_menue_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/toggle_button.h"

namespace {
constexpr const char* kMainMenuScene = "Main Menu";

void SetMixer(bool musicGroup, float value) {
  AudioManager* audio = AudioManager::instance.Get();
  if (!audio) return;
  audio->SetMixerValue(musicGroup ? audio->musicGroupVolumeName : audio->sfxGroupVolumeName, value);
}

void Show(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (engine::SceneObject* p = o.Get()) p->SetActive(shown);
}
}  // namespace

void PauseMenu::Start() {
  // Playing: the mouse turns the view (Esc pauses and frees it).
  engine::Cursor::SetLocked(true);
  Show(pausePanel, false);
  Show(settingsPanel, false);
  // Show the stored preferences; the switches' events write them straight back.
  engine::Settings& store = engine::Settings::Current();
  if (ToggleButton* t = music.Get()) {
    if (store.GetInt(MainMenueManager::kMusicKey, 1) == 1)
      t->ToggleOn();
    else
      t->ToggleOff();
  }
  if (ToggleButton* t = sfx.Get()) {
    if (store.GetInt(MainMenueManager::kSfxKey, 1) == 1)
      t->ToggleOn();
    else
      t->ToggleOff();
  }
}

void PauseMenu::Update() {
  if (!engine::Input::GetButtonDown("Pause")) return;
  if (paused_) {
    Resume();
  } else {
    Pause();
  }
}

void PauseMenu::OnDestroy() {
  // A pause must not outlive its menu: a frozen clock would carry into the next scene.
  if (paused_) engine::Time::SetTimeScale(1.f);
  engine::Cursor::SetLocked(false);
}

void PauseMenu::OnApplicationPause(bool paused) {
  if (paused && !paused_) Pause();
}

void PauseMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  engine::Time::SetTimeScale(0.f);
  Show(pausePanel, true);
  Show(settingsPanel, false);
  Show(pauseButton, false);
  SetPlayerControl(false);
  engine::Cursor::SetLocked(false);  // the mouse is for the menu now
}

void PauseMenu::Resume() {
  if (!paused_) {
    engine::Time::SetTimeScale(1.f);
    return;
  }
  paused_ = false;
  engine::Time::SetTimeScale(1.f);
  Show(pausePanel, false);
  Show(settingsPanel, false);
  Show(pauseButton, true);
  SetPlayerControl(true);
  engine::Cursor::SetLocked(true);
}

void PauseMenu::Home() {
  paused_ = false;
  engine::Time::SetTimeScale(1.f);
  engine::Engine::Current().Scenes().Load(kMainMenuScene);
}

void PauseMenu::OpenSettings() {
  Show(settingsPanel, true);
}

void PauseMenu::CloseSettings() {
  Show(settingsPanel, false);
}

void PauseMenu::OnMusic() {
  SetMixer(true, 1.f);
  engine::Settings::Current().SetInt(MainMenueManager::kMusicKey, 1);
}

void PauseMenu::OffMusic() {
  SetMixer(true, 0.f);
  engine::Settings::Current().SetInt(MainMenueManager::kMusicKey, 0);
}

void PauseMenu::OnSFX() {
  SetMixer(false, 1.f);
  engine::Settings::Current().SetInt(MainMenueManager::kSfxKey, 1);
}

void PauseMenu::OffSFX() {
  SetMixer(false, 0.f);
  engine::Settings::Current().SetInt(MainMenueManager::kSfxKey, 0);
}

void PauseMenu::SetPlayerControl(bool on) {
  engine::FirstPersonController* fpc = player.Get();
  if (!fpc) return;
  // Resuming gives back what the player had before the pause (a tutorial step may have
  // switched walking off), not blanket control.
  if (!on) {
    movementBefore_ = fpc->movementEnabled;
    lookBefore_ = fpc->lookEnabled;
    fpc->movementEnabled = false;
    fpc->lookEnabled = false;
  } else {
    fpc->movementEnabled = movementBefore_;
    fpc->lookEnabled = lookBefore_;
  }
}
