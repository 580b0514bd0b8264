#pragma once
// The gameplay settings screen: field-of-view and look-sensitivity sliders with their values,
// the music, sound-effects and touch-controls switches, and Back. It replaces the pause panel
// while open (PlayerControlsSettings).
#include "engine/core/scene.h"

namespace engine {
class Button;
class FirstPersonController;
class Slider;
}  // namespace engine
class PlayerControlsSettings;
class ToggleButton;

namespace game {

struct SettingsScreen {
  engine::SceneObject* panel = nullptr;
  PlayerControlsSettings* controls = nullptr;
  ToggleButton* touchSwitch = nullptr;  // wired by the owner of the touch rig
};

inline constexpr float kFovMin = 50.f, kFovMax = 90.f;
inline constexpr float kSensitivityMin = 0.5f, kSensitivityMax = 8.f;

// Hands the sliders (with the ranges above) and the audio switches to the settings component and
// binds their events to it.
void BindControlsSettings(PlayerControlsSettings* c, engine::Slider* fov, engine::Slider* sensitivity,
                          ToggleButton* music, ToggleButton* sfx);

// `pausePanel` is what the screen replaces; `openButton` opens it. The panel starts hidden.
SettingsScreen BuildSettingsScreen(engine::Scene& s, engine::SceneObject* parent,
                                   engine::SceneObject* pausePanel, engine::Button* openButton,
                                   engine::FirstPersonController* player);

}  // namespace game
