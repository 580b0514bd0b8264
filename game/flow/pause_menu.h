#pragma once
// PauseMenu: the gameplay scene's pause. The pause button (or Esc / the controller's pause
// button) stops game time and shows the pause panel with Resume, Settings and Home; Resume
// hides it and restores time; Home restores time and returns to "Main Menu". The settings
// panel holds the music and effects switches, which read and write the same preferences as
// the main menu's ("IsMusicOn", "IsSFXOn"). While paused the player neither walks nor looks.
// The application going to the background pauses too.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class FirstPersonController;
}
class ToggleButton;

class PauseMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> pausePanel;
  engine::Ref<engine::SceneObject> settingsPanel;
  engine::Ref<engine::SceneObject> pauseButton;  // hidden while the panel shows
  engine::Ref<engine::FirstPersonController> player;
  engine::Ref<ToggleButton> music;
  engine::Ref<ToggleButton> sfx;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void Pause();
  void Resume();
  void Home();
  void OpenSettings();
  void CloseSettings();
  bool IsPaused() const { return paused_; }

  void OnMusic();
  void OffMusic();
  void OnSFX();
  void OffSFX();

  const char* TypeName() const override { return "PauseMenu"; }

 private:
  void SetPlayerControl(bool on);
  bool paused_ = false;
  bool movementBefore_ = true;
  bool lookBefore_ = true;
};
