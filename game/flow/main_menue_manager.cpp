#include "game/flow/main_menue_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "game/core/function_timer.h"
#include "game/items/currency_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/toggle_button.h"

namespace {
constexpr const char* kGameplayScene = "Gameplay";
constexpr float kNewGameDelay = 0.1f;

engine::Settings& Store() {
  return engine::Settings::Current();
}
}  // namespace

void MainMenueManager::Start() {
  engine::CheckRequired(*this, {{"continueButton", continueButton},
                                {"newGameButton", newGameButton},
                                {"music", music},
                                {"sfx", sfx},
                                {"musicSource", musicSource}});
  if (Store().GetInt(kPlayingFirstTimeKey, 0) == 0) {
    if (engine::Button* b = continueButton.Get()) b->Owner().SetActive(false);
  }
  if (engine::Button* b = continueButton.Get()) b->onClick.AddListener(this, [this] { Continue(); });
  if (engine::Button* b = newGameButton.Get()) b->onClick.AddListener(this, [this] { NewGame(); });
  LoadSettings();
}

void MainMenueManager::Continue() {
  engine::Engine::Current().Scenes().Load(kGameplayScene);
}

void MainMenueManager::NewGame() {
  Store().DeleteAll();
  // The wallet outlives scene loads; a new game must not inherit the old game's money.
  if (Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get()) wallet->ResetToStartingAmounts();
  // The emptied store means default audio preferences: the mixer must not stay muted by the
  // old ones (nothing else resets it before the game starts). The keys are not written back.
  SetMixer(true, 1.f);
  SetMixer(false, 1.f);
  FunctionTimer::CreateTimer(kNewGameDelay)->OnComplete([] {
    engine::Engine::Current().Scenes().Load(kGameplayScene);
  });
  Store().SetInt(kPlayingFirstTimeKey, 1);
}

void MainMenueManager::OnMusic() {
  SetMixer(true, 1.f);
  Store().SetInt(kMusicKey, 1);
  if (engine::AudioSource* src = musicSource.Get()) src->Play();
}

void MainMenueManager::OffMusic() {
  SetMixer(true, 0.f);
  Store().SetInt(kMusicKey, 0);
  if (engine::AudioSource* src = musicSource.Get()) src->Stop();
}

void MainMenueManager::OnSFX() {
  SetMixer(false, 1.f);
  Store().SetInt(kSfxKey, 1);
}

void MainMenueManager::OffSFX() {
  SetMixer(false, 0.f);
  Store().SetInt(kSfxKey, 0);
}

void MainMenueManager::LoadSettings() {
  // Setting a switch fires its on/off event, which reaches OnMusic/OffMusic (OnSFX/OffSFX)
  // where the scene binds them.
  engine::AudioSource* src = musicSource.Get();
  if (Store().GetInt(kMusicKey, 1) == 1) {
    engine::Log::Info("Music On");
    if (ToggleButton* t = music.Get()) t->ToggleOn();
    if (src) src->Play();
  } else {
    engine::Log::Info("Music Off");
    if (ToggleButton* t = music.Get()) t->ToggleOff();
    if (src) src->Stop();
  }
  if (Store().GetInt(kSfxKey, 1) == 1) {
    engine::Log::Info("SFX On");
    if (ToggleButton* t = sfx.Get()) t->ToggleOn();
  } else {
    engine::Log::Info("SFX Off");
    if (ToggleButton* t = sfx.Get()) t->ToggleOff();
  }
}

void MainMenueManager::SetMixer(bool musicGroup, float value) {
  AudioManager* audio = AudioManager::instance.Get();
  if (!audio) return;
  audio->SetMixerValue(musicGroup ? audio->musicGroupVolumeName : audio->sfxGroupVolumeName, value);
}
