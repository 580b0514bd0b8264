#pragma once
// PlayerControlsSettings: the in-game settings screen. Two sliders set the camera's field of
// view and the controller's look sensitivity (stored under "FOV" and "MouseSensitivity" when
// the screen closes), two switches turn music and sound effects on and off (stored at once
// under "IsMusicOn" / "IsSFXOn", shared with the main menu). Opening it swaps it in for the
// pause screen. Other components reach the player's camera through `instance->mainCamera`.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Button;
class Camera;
class FirstPersonController;
class Slider;
}  // namespace engine
class ToggleButton;

class PlayerControlsSettings : public engine::Behaviour {
 public:
  static engine::Ref<PlayerControlsSettings> instance;

  static constexpr const char* kFovKey = "FOV";
  static constexpr const char* kSensitivityKey = "MouseSensitivity";
  static constexpr float kDefaultFov = 60.f;
  static constexpr float kDefaultSensitivity = 3.5f;

  engine::Ref<engine::SceneObject> SettingsPanel;
  engine::Ref<engine::SceneObject> PausePanel;
  engine::Ref<engine::Button> openSetting;
  engine::Ref<engine::Button> closeSetting;
  engine::Ref<engine::FirstPersonController> fpsController;
  engine::Ref<engine::Slider> fovSlider;
  engine::Ref<engine::Slider> sensitivitySlider;
  engine::Ref<engine::Camera> mainCamera;
  float maxFov = 90.f;
  float minFov = 40.f;
  float maxSens = 8.f;
  float minSens = 0.5f;
  engine::Ref<ToggleButton> music;
  engine::Ref<ToggleButton> sfx;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void LoadSettings();
  void RetrieveSettings();
  void SaveSettings();
  void ShowSettings(bool state);
  void ChangeFOV();
  void SetSensitivity();
  void OnMusic();
  void OffMusic();
  void OnSFX();
  void OffSFX();

  bool IsShown() const;

  void Start() override;
  const char* TypeName() const override { return "PlayerControlsSettings"; }

 private:
  void ApplyFov(float fov);
  void ApplySensitivity(float sensitivity);
};
