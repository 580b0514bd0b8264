#pragma once
// MainMenueManager: the main menu. Continue (shown once a game has been started) and New Game
// load "Gameplay"; the music and effects switches read and write the player's audio
// preferences ("IsMusicOn", "IsSFXOn") and drive the audio manager's mixer.
// The switches' on/off events are bound to OnMusic/OffMusic and OnSFX/OffSFX in the scene.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class AudioSource;
}  // namespace engine
class ToggleButton;

class MainMenueManager : public engine::Behaviour {
 public:
  static constexpr const char* kPlayingFirstTimeKey = "IsPlayingFirstTime";
  static constexpr const char* kMusicKey = "IsMusicOn";
  static constexpr const char* kSfxKey = "IsSFXOn";

  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> newGameButton;
  engine::Ref<ToggleButton> music;
  engine::Ref<ToggleButton> sfx;
  engine::Ref<engine::AudioSource> musicSource;

  void Start() override;

  void Continue();
  void NewGame();
  void OnMusic();
  void OffMusic();
  void OnSFX();
  void OffSFX();
  void LoadSettings();

  const char* TypeName() const override { return "MainMenueManager"; }

 private:
  static void SetMixer(bool music, float value);
};
