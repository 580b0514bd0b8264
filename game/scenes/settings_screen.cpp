/*
 * Builds the settings panel from slider rows and switches, then creates the component that acts on
 * them. The widgets come first, and BindControlsSettings joins them to the component by pointers,
 * ranges and event listeners. From then on a moved slider or a flipped audio switch calls a method
 * of the component. The touch switch is the exception: it goes back to the caller without
 * listeners.
 */
#include "game/scenes/settings_screen.h"

#include <string>

#include "engine/core/camera.h"
#include "engine/player/first_person_controller.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/slider.h"
#include "game/player/player_controls_settings.h"
#include "game/presentation/slider_value_label.h"
#include "game/presentation/toggle_button.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;

namespace {
// The rows are placed by hand against this height. Back starts 820 below the top and is 104 tall,
// so it ends at 924 and leaves 36 free; another row needs a taller panel.
constexpr Vec2 kPanelSize{700.f, 960.f};
constexpr float kSliderWidth = 580.f;

// A labelled slider: the name on the left and the value on the right above a track with a
// green fill and a white handle. The value label follows the slider.
engine::Slider* MakeSliderRow(engine::Scene& s, engine::SceneObject* parent, const std::string& name,
                              const std::string& label, float y, int decimals) {
  // With margins of 60, the name covers 60 to 440 and the value 460 to 640 of the panel's 700,
  // which leaves a gap of 20 between them.
  ui::MakeText(s, name + "Label", parent, {0.f, 1.f}, {60.f, y}, {380.f, 60.f}, label, ui::kBodySize,
               TextAnchor::MiddleLeft);
  engine::SceneObject* valueObj =
      ui::MakeText(s, name + "Value", parent, {1.f, 1.f}, {-60.f, y}, {180.f, 60.f}, "", ui::kBodySize,
                   TextAnchor::MiddleRight, ui::kText, true);
  engine::Text* valueText = valueObj->GetComponent<engine::Text>();

  // The track starts 74 below the row's top, clear of the 60 tall label. For the row at -160 it
  // covers 234 to 290, and the next row begins at 320.
  engine::SceneObject* track =
      ui::Element(s, name, parent, {0.5f, 1.f}, {0.f, y - 74.f}, {kSliderWidth, 56.f});
  ui::AddImage(track, {0.f, 0.f, 0.f, 0.f});  // the whole row takes presses
  engine::SceneObject* well = ui::Element(s, "Track", track, {0.5f, 0.5f}, {0.f, 0.f}, {kSliderWidth, 16.f});
  // The well, the fill and the handle let presses through, so that they land on the track, which
  // carries the Slider.
  ui::AddImage(well, ui::kWell, 8.f)->raycastTarget = false;
  engine::SceneObject* fillArea = ui::Fill(s, "FillArea", well);
  engine::SceneObject* fill = ui::Fill(s, "Fill", fillArea);
  ui::AddImage(fill, ui::kGreen, 8.f)->raycastTarget = false;
  engine::SceneObject* handle = ui::Element(s, "Handle", track, {0.f, 0.5f}, {0.f, 0.f}, {48.f, 48.f});
  auto* handleRect = handle->GetComponent<engine::RectNode>();
  // Centres the 48 wide handle on its anchor point, 24 to each side, so it does not hang from one
  // edge.
  handleRect->pivot = {0.5f, 0.5f};
  ui::AddImage(handle, ui::kText, 24.f)->raycastTarget = false;

  auto* slider = track->AddComponent<engine::Slider>();
  slider->fillRect = fill->GetComponent<engine::RectNode>();
  slider->handleRect = handleRect;
  // The label component sits on the value's text object and writes the text, which is why that
  // text was created empty.
  auto* shown = valueObj->AddComponent<SliderValueLabel>();
  shown->slider = slider;
  shown->text = valueText;
  shown->decimals = decimals;
  return slider;
}
}  // namespace

// All six pointers are used without a check, so none may be null. The ranges go to the component
// and not to the sliders. Call it once for a set of widgets, since a second call would add every
// listener again.
void BindControlsSettings(PlayerControlsSettings* c, engine::Slider* fov, engine::Slider* sensitivity,
                          ToggleButton* music, ToggleButton* sfx) {
  c->fovSlider = fov;
  c->sensitivitySlider = sensitivity;
  c->minFov = kFovMin;
  c->maxFov = kFovMax;
  c->minSens = kSensitivityMin;
  c->maxSens = kSensitivityMax;
  c->music = music;
  c->sfx = sfx;
  // The value sent with the event is dropped; the component has the slider pointers and works from
  // those.
  fov->onValueChanged.AddListener(c, [c](float) { c->ChangeFOV(); });
  sensitivity->onValueChanged.AddListener(c, [c](float) { c->SetSensitivity(); });
  music->OnToggleOn.AddListener(c, [c] { c->OnMusic(); });
  music->OnToggleOff.AddListener(c, [c] { c->OffMusic(); });
  sfx->OnToggleOn.AddListener(c, [c] { c->OnSFX(); });
  sfx->OnToggleOff.AddListener(c, [c] { c->OffSFX(); });
}

// The player may be null, in which case the component gets no camera. The pause panel and the open
// button are only stored here.
SettingsScreen BuildSettingsScreen(engine::Scene& s, engine::SceneObject* parent,
                                   engine::SceneObject* pausePanel, engine::Button* openButton,
                                   engine::FirstPersonController* player) {
  SettingsScreen out;
  engine::SceneObject* sp =
      ui::MakePanel(s, "SettingsPanel", parent, {0.5f, 0.5f}, {0.f, 0.f}, kPanelSize, ui::kPanelSolid);
  ui::MakeText(s, "Title", sp, {0.5f, 1.f}, {0.f, -44.f}, {560.f, 90.f}, "Settings", ui::kHeadingSize,
               TextAnchor::MiddleCenter, ui::kText, true);
  engine::Slider* fov = MakeSliderRow(s, sp, "FieldOfView", "Field of view", -160.f, 0);
  engine::Slider* sens = MakeSliderRow(s, sp, "Sensitivity", "Look sensitivity", -320.f, 1);
  ToggleButton* music = ui::MakeSwitchRow(s, sp, "Music", "Music", -500.f);
  ToggleButton* sfx = ui::MakeSwitchRow(s, sp, "Effects", "Sound effects", -600.f);
  ToggleButton* touchSwitch = ui::MakeSwitchRow(s, sp, "Touch", "Touch controls", -700.f);
  engine::Button* back =
      ui::MakeButton(s, "Back", sp, {0.5f, 1.f}, {0.f, -820.f}, {520.f, 104.f}, "Back", ui::kGreen);
  AddTapSound(&back->Owner());
  for (ToggleButton* t : {music, sfx, touchSwitch}) AddTapSound(&t->Owner());
  sp->SetActive(false);

  // Made after its widgets, so they are awake when it first reads the store.
  engine::SceneObject* o = s.CreateObject("ControlsSettings", parent);
  auto* c = o->AddComponent<PlayerControlsSettings>();
  c->SettingsPanel = sp;
  c->PausePanel = pausePanel;
  c->openSetting = openButton;
  c->closeSetting = back;
  c->fpsController = player;
  if (player) c->mainCamera = player->Owner().GetComponentInChildren<engine::Camera>(true);
  BindControlsSettings(c, fov, sens, music, sfx);

  out.panel = sp;
  out.controls = c;
  out.touchSwitch = touchSwitch;
  return out;
}

}  // namespace game
