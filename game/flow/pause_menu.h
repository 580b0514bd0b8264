#pragma once
// PauseMenu: the gameplay scene's pause. The pause button (or Esc / the controller's pause
// button) stops game time and shows the pause panel with Resume, Settings and Home; Resume
// hides it and restores time; Home restores time and returns to "Main Menu". The settings
// screen (PlayerControlsSettings) swaps itself in for the pause panel; resuming from it closes
// it first, so its values are stored and the next pause shows the pause panel again. While
// paused the player neither walks nor looks. The application going to the background pauses
// too.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class FirstPersonController;
}
class PlayerControlsSettings;

class PauseMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> pausePanel;
  engine::Ref<engine::SceneObject> settingsPanel;
  engine::Ref<engine::SceneObject> pauseButton;  // hidden while the panel shows
  engine::Ref<engine::FirstPersonController> player;
  engine::Ref<PlayerControlsSettings> settings;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void Pause();
  void Resume();
  void Home();
  bool IsPaused() const { return paused_; }

  const char* TypeName() const override { return "PauseMenu"; }

 private:
  void SetPlayerControl(bool on);
  bool paused_ = false;
  bool movementBefore_ = true;
  bool lookBefore_ = true;
};
