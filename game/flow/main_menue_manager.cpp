#include "game/flow/main_menue_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/function_timer.h"
#include "game/presentation/audio_manager.h"

namespace {
constexpr const char* kGameplayScene = "Gameplay";
constexpr float kNewGameDelay = 0.1f;

engine::Settings& Store() {
  return engine::Settings::Current();
}
}  // namespace

void MainMenueManager::Start() {
  if (Store().GetInt(kPlayingFirstTimeKey, 0) == 0) {
    if (engine::Button* b = continueButton.Get()) b->Owner().SetActive(false);
  }
  if (engine::Button* b = continueButton.Get()) b->onClick.AddListener(this, [this] { Continue(); });
  if (engine::Button* b = newGameButton.Get()) b->onClick.AddListener(this, [this] { NewGame(); });
  if (engine::Button* b = music.Get()) b->onClick.AddListener(this, [this] { ToggleMusic(); });
  if (engine::Button* b = sfx.Get()) b->onClick.AddListener(this, [this] { ToggleSFX(); });
  LoadSettings();
}

void MainMenueManager::Continue() {
  engine::Engine::Current().Scenes().Load(kGameplayScene);
}

void MainMenueManager::NewGame() {
  Store().DeleteAll();
  // The emptied store means default audio preferences; make the mixer and the switches agree
  // with it for the moment the menu is still on screen, without writing the keys back.
  SetMixer(true, 1.f);
  SetMixer(false, 1.f);
  ShowSwitch(music.Get(), true);
  ShowSwitch(sfx.Get(), true);
  FunctionTimer::CreateTimer(kNewGameDelay)->OnComplete([] {
    engine::Engine::Current().Scenes().Load(kGameplayScene);
  });
  Store().SetInt(kPlayingFirstTimeKey, 1);
}

void MainMenueManager::OnMusic() {
  SetMixer(true, 1.f);
  Store().SetInt(kMusicKey, 1);
  if (engine::AudioSource* src = musicSource.Get()) src->Play();
  ShowSwitch(music.Get(), true);
}

void MainMenueManager::OffMusic() {
  SetMixer(true, 0.f);
  Store().SetInt(kMusicKey, 0);
  if (engine::AudioSource* src = musicSource.Get()) src->Stop();
  ShowSwitch(music.Get(), false);
}

void MainMenueManager::OnSFX() {
  SetMixer(false, 1.f);
  Store().SetInt(kSfxKey, 1);
  ShowSwitch(sfx.Get(), true);
}

void MainMenueManager::OffSFX() {
  SetMixer(false, 0.f);
  Store().SetInt(kSfxKey, 0);
  ShowSwitch(sfx.Get(), false);
}

void MainMenueManager::LoadSettings() {
  // Switching on or off goes through the same operations the switches are bound to.
  if (Store().GetInt(kMusicKey, 1) == 1) {
    engine::Log::Info("Music On");
    OnMusic();
  } else {
    engine::Log::Info("Music Off");
    OffMusic();
  }
  if (Store().GetInt(kSfxKey, 1) == 1) {
    engine::Log::Info("SFX On");
    OnSFX();
  } else {
    engine::Log::Info("SFX Off");
    OffSFX();
  }
}

void MainMenueManager::ToggleMusic() {
  if (Store().GetInt(kMusicKey, 1) == 1) {
    OffMusic();
  } else {
    OnMusic();
  }
}

void MainMenueManager::ToggleSFX() {
  if (Store().GetInt(kSfxKey, 1) == 1) {
    OffSFX();
  } else {
    OnSFX();
  }
}

void MainMenueManager::SetMixer(bool musicGroup, float value) {
  AudioManager* audio = AudioManager::instance.Get();
  if (!audio) return;
  audio->SetMixerValue(musicGroup ? audio->musicGroupVolumeName : audio->sfxGroupVolumeName, value);
}

void MainMenueManager::ShowSwitch(engine::Button* button, bool on) const {
  if (!button) return;
  if (auto* img = button->GetComponent<engine::Image>()) img->color = on ? switchOnColor : switchOffColor;
  if (engine::SceneObject* state = button->Owner().FindChild("State")) {
    if (auto* t = state->GetComponent<engine::Text>()) t->SetText(on ? "ON" : "OFF");
  }
}
