/*
 * Builds the main menu: a foggy warehouse hall seen by a slowly swinging camera, with the menu
 * panel on a canvas over it. BuildMainMenu lays out the backdrop, the audio manager and the
 * widgets first, then creates the MainMenueManager and hands it pointers to the buttons, switches
 * and music source. The switches call back into the manager, while both play buttons also report
 * to analytics.
 */
#include "game/scenes/main_menu_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/stack_layout.h"
#include "game/flow/main_menue_manager.h"
#include "game/presentation/toggle_button.h"
#include "game/presentation/warehouse_props.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/services_setup.h"
#include "game/services/analytics_events.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kPanDegrees = 14.f;  // the camera swings this far either side
constexpr float kPanSeconds = 26.f;  // one sweep
constexpr Vec4 kHallFog = palette::kHallFog;

void BuildBackdrop(engine::Scene& s) {
  // The settings are reached through the current engine, not through `s`, so an engine has to be
  // current when the menu is built. The reference makes the assignments below change them in
  // place.
  auto& rs = engine::RenderSystem::Get(engine::Engine::Current()).Settings();
  rs.ambientColor = {0.46f, 0.48f, 0.53f};
  rs.fog = true;
  rs.fogColor = engine::Vec3(kHallFog);
  // The camera stands at about z = 10, so the racks along z = -13.6 are some 24 units away and
  // stay just short of the fog.
  rs.fogStart = 28.f;
  rs.fogEnd = 75.f;

  engine::SceneObject* sun = s.CreateObject("Sun");
  sun->node().SetPosition({10.f, 22.f, 18.f});
  sun->node().LookAt({0.f, 0.f, -4.f});
  auto* light = sun->AddComponent<engine::DirectionalLight>();
  light->color = {1.f, 0.95f, 0.86f};
  light->intensity = 1.05f;

  props::Hall(s, 40.f, 30.f, 9.f);
  props::Rack(s, {-8.f, 0.f, -13.6f}, 4, 3);
  props::Rack(s, {3.8f, 0.f, -13.6f}, 1, 11);
  props::Rack(s, {-18.6f + 0.8f, 0.f, -4.f}, 3, 7, 90.f);
  props::Forklift(s, {1.2f, 0.f, -4.2f}, -35.f);
  props::Truck(s, {9.5f, 0.f, -5.5f}, 200.f);
  props::PalletOfBales(s, {-4.2f, 0.f, -1.5f}, 4, 1, 10.f);
  props::PalletOfBales(s, {-1.5f, 0.f, -8.2f}, 3, 5, -5.f);
  props::PalletOfBales(s, {4.6f, 0.f, 0.6f}, 2, 9, 30.f);
  props::PalletOfBales(s, {8.f, 0.f, 2.8f}, 4, 13, -20.f);
  props::Bale(s, {-6.8f, 0.f, 1.2f}, props::kCardboard, 18.f);
  props::Bale(s, {2.8f, 0.f, -9.5f}, props::kMetal, -12.f);

  // The camera sits on a pivot that sweeps to and fro.
  engine::SceneObject* pivot = s.CreateObject("CameraPivot");
  // The camera's local z of 14 puts it at world z = 10, and turning the pivot carries it along an
  // arc of radius 14 around this point.
  pivot->node().SetPosition({0.f, 0.f, -4.f});
  engine::SceneObject* cam = s.CreateObject("Main Camera", pivot);
  cam->SetTag("MainCamera");
  cam->node().SetLocalPosition({0.f, 3.4f, 14.f});
  // Aimed after the camera is placed and while the pivot is still unturned, so this view is the
  // middle of the sweep. Turning the pivot first would make the aim cancel that turn and shift the
  // whole sweep to one side.
  cam->node().LookAt({1.f, 1.5f, -6.f});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 55.f;
  // The background has the fog's colour, so distant geometry fades into it without a visible edge.
  camera->clearColor = kHallFog;
  // The tween is given only its end angle, so the pivot has to stand at the other end first. One
  // sweep covers 28 degrees in 26 seconds, and there and back takes 52.
  pivot->node().SetLocalEulerAngles({0.f, -kPanDegrees, 0.f});
  engine::tw::LocalRotate(*pivot, {0.f, kPanDegrees, 0.f}, kPanSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace

void BuildMainMenu(engine::Scene& s) {
  BuildBackdrop(s);
  AddAudioManager(s);

  engine::SceneObject* canvas = ui::MakeCanvas(s, "Canvas");
  engine::SceneObject* menu = ui::MakePanel(s, "Menu", canvas, {0.f, 0.5f}, {90.f, 0.f}, {680.f, 900.f});
  ui::MakeText(s, "Title", menu, {0.5f, 1.f}, {0.f, -50.f}, {640.f, 170.f}, "Sortyard", ui::kTitleSize,
               TextAnchor::MiddleCenter, ui::kText, true);
  ui::MakeText(s, "Subtitle", menu, {0.5f, 1.f}, {0.f, -212.f}, {640.f, 50.f}, "RECYCLING  WAREHOUSE",
               ui::kSmallSize, TextAnchor::MiddleCenter, ui::kGreen, true);
  engine::SceneObject* rule = ui::Element(s, "Rule", menu, {0.5f, 1.f}, {0.f, -282.f}, {560.f, 4.f});
  ui::AddImage(rule, palette::kRule);

  // The positions set by hand equal the stack's result with all three items shown: -322, then 110
  // + 20 lower at -452, then 110 + 20 lower at -582. Keep them in step with the stack's top and
  // spacing.
  engine::Button* cont =
      ui::MakeButton(s, "Continue", menu, {0.5f, 1.f}, {0.f, -322.f}, {560.f, 110.f}, "Continue", ui::kGreen);
  engine::Button* fresh =
      ui::MakeButton(s, "NewGame", menu, {0.5f, 1.f}, {0.f, -452.f}, {560.f, 110.f}, "New Game", ui::kOrange);
  // The settings rows as one block, so the stack moves them together.
  engine::SceneObject* settings = ui::Element(s, "Settings", menu, {0.5f, 1.f}, {0.f, -582.f}, {680.f, 240.f});
  ui::MakeText(s, "SettingsHeading", settings, {0.f, 1.f}, {60.f, -16.f}, {560.f, 40.f}, "SETTINGS",
               ui::kSmallSize, TextAnchor::MiddleLeft, ui::kTextDim, true);
  ToggleButton* musicSwitch = ui::MakeSwitchRow(s, settings, "Music", "Music", -68.f);
  ToggleButton* sfxSwitch = ui::MakeSwitchRow(s, settings, "Effects", "Sound effects", -164.f);
  // On a first start Continue is hidden: what is below moves up into its place and the panel
  // shrinks to fit, so no gap is left.
  auto* stack = menu->AddComponent<engine::StackLayout>();
  // With everything shown the settings end at 582 + 240 = 822, and fitBottom's 78 brings the panel
  // to its built height of 900. Without Continue the sum is 322 + 110 + 20 + 240 + 78 = 770.
  stack->top = -322.f;
  stack->spacing = 20.f;
  stack->fitBottom = 78.f;
  // The order of this list is the order from top to bottom.
  stack->items = {cont->GetComponent<engine::RectNode>(), fresh->GetComponent<engine::RectNode>(),
                  settings->GetComponent<engine::RectNode>()};

  engine::SceneObject* tag = ui::MakePanel(s, "Tagline", canvas, {1.f, 0.f}, {-40.f, 40.f}, {520.f, 64.f});
  ui::MakeText(s, "Text", tag, {0.5f, 0.5f}, {0.f, 0.f}, {500.f, 64.f},
               "Sort it.  Press it.  <color=#3BB273>Sell it.</color>", ui::kSmallSize);

  // The list's type is spelled out because buttons and switches are different classes, and a plain
  // braced list of mixed pointers would not compile.
  for (engine::Component* c : std::initializer_list<engine::Component*>{cont, fresh, musicSwitch, sfxSwitch})
    AddTapSound(&c->Owner());

  engine::SceneObject* managerObj = s.CreateObject("MainMenu");
  auto* manager = managerObj->AddComponent<MainMenueManager>();
  manager->continueButton = cont;
  manager->newGameButton = fresh;
  manager->music = musicSwitch;
  manager->sfx = sfxSwitch;
  // The callbacks hold a raw pointer to the manager, so it has to be alive whenever a switch
  // fires. Each switch needs both its on and its off event wired, as they call separate methods.
  musicSwitch->OnToggleOn.AddListener(manager, [manager] { manager->OnMusic(); });
  musicSwitch->OnToggleOff.AddListener(manager, [manager] { manager->OffMusic(); });
  sfxSwitch->OnToggleOn.AddListener(manager, [manager] { manager->OnSFX(); });
  sfxSwitch->OnToggleOff.AddListener(manager, [manager] { manager->OffSFX(); });
  // The music source is tied to the manager's object and also handed to the manager.
  manager->musicSource = AddSource(s, "MenuMusic", "MenuMusic", true, true, managerObj);
  AnalyticsEvents* analytics = AddAnalyticsServices(s);
  // Continue and New Game send the same event, so analytics can't tell from it which one was
  // pressed.
  for (engine::Button* play : {cont, fresh}) play->onClick.AddListener(analytics, [analytics] { analytics->PlayEvent(); });
}

}  // namespace game
