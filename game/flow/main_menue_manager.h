#pragma once
// MainMenueManager: the main menu. Continue (shown once a game has been started) and New Game
// load "Gameplay"; the music and effects switches read and write the player's audio
// preferences ("IsMusicOn", "IsSFXOn") and drive the audio manager's mixer.
//
// The switches are plain buttons: a click flips the preference through OnMusic/OffMusic or
// OnSFX/OffSFX, and the menu shows the state on the switch (fill colour and its "State" text).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class AudioSource;
}  // namespace engine

class MainMenueManager : public engine::Behaviour {
 public:
  static constexpr const char* kPlayingFirstTimeKey = "IsPlayingFirstTime";
  static constexpr const char* kMusicKey = "IsMusicOn";
  static constexpr const char* kSfxKey = "IsSFXOn";

  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> newGameButton;
  engine::Ref<engine::Button> music;
  engine::Ref<engine::Button> sfx;
  engine::Ref<engine::AudioSource> musicSource;
  // How a switch shows its state (the scene sets them from its palette).
  engine::Vec4 switchOnColor{0.23f, 0.7f, 0.45f, 1.f};
  engine::Vec4 switchOffColor{0.35f, 0.38f, 0.43f, 1.f};

  void Start() override;

  void Continue();
  void NewGame();
  void OnMusic();
  void OffMusic();
  void OnSFX();
  void OffSFX();
  void LoadSettings();

  // Click handlers of the two switches: flip the stored preference.
  void ToggleMusic();
  void ToggleSFX();

  const char* TypeName() const override { return "MainMenueManager"; }

 private:
  void ShowSwitch(engine::Button* button, bool on) const;
  static void SetMixer(bool music, float value);
};
