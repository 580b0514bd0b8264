/*
 * Assembles the playable scene entirely in code. BuildGameplay creates the hall, the client sites,
 * the player, the wallet and the HUD, then runs the builders that connect to them. Data passes
 * from step to step in plain reference structs such as WarehouseRefs and HudRefs, so the order of
 * calls matters: a builder can only connect what an earlier one has returned. After the build,
 * control runs through listeners, for example from buttons to PauseMenu and from the game manager
 * to analytics. A requested start position is applied last, once the hall and the sites exist.
 */
#include "game/scenes/gameplay_scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/text/format.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/touch_controls.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "game/core/material_ledger.h"
#include "game/data/data_files.h"
#include "game/data/tuning.h"
#include "game/data/new_game.h"
#include "game/flow/pause_menu.h"
#include "game/flow/player_return_checker.h"
#include "game/flow/screen_transition.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/show_currency.h"
#include "game/market/bargain.h"
#include "game/player/interaction_ui_controller.h"
#include "game/player/player_controls_settings.h"
#include "game/player/start_look.h"
#include "game/presentation/label_occlusion.h"
#include "game/presentation/icons.h"
#include "game/presentation/particles_manager.h"
#include "game/presentation/toggle_button.h"
#include "game/presentation/touch_controls_view.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/bag_gauge_hud.h"
#include "game/scenes/bargain_panel.h"
#include "game/scenes/client_sites.h"
#include "game/scenes/clock_hud.h"
#include "game/scenes/game_manager_setup.h"
#include "game/scenes/guidance_hud.h"
#include "game/scenes/interaction_hud.h"
#include "game/market/delivery.h"
#include "game/market/selling_point.h"
#include "game/scenes/laptop_market.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/save_setup.h"
#include "game/scenes/scenes.h"
#include "game/scenes/services_setup.h"
#include "game/flow/game_manager.h"
#include "game/services/ad_callers.h"
#include "game/services/analytics_events.h"
#include "game/scenes/settings_screen.h"
#include "game/scenes/sorting_view.h"
#include "game/scenes/stamina_hud.h"
#include "game/scenes/start_options.h"
#include "game/scenes/trash_templates.h"
#include "game/scenes/ui_style.h"
#include "game/scenes/warehouse_scene.h"
#include "game/scenes/widgets_templates.h"
#include "game/scenes/workers_setup.h"
#include "game/core/data_save_manager.h"
#include "game/workers/dispatch_controller.h"
#include "game/workers/dispatch_manager.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;

namespace {
// The width also spaces the HUD: the Energy counter starts at x = 30 + 330 + 24 = 384, and the
// video offers reuse the same columns.
constexpr Vec2 kPillSize{330.f, 84.f};
// Used for both the fog and the camera's clear colour. If the two differed, distant geometry would
// fade to one colour in front of a background of another.
constexpr Vec4 kHallFog = palette::kHallFog;
constexpr float kPauseButtonSize = 100.f;
constexpr Vec2 kPausePanelSize{640.f, 660.f};

constexpr float kFloatFromY = -70.f;  // the change text drifts down from just under the pill
constexpr float kFloatToY = -140.f;
}  // namespace

// The render settings belong to the current engine's render system, not to `s`, so an engine must
// be current when this runs. The objects themselves are created in `s`.
WarehouseRefs BuildGameplayWorld(engine::Scene& s) {
  auto& rs = engine::RenderSystem::Get(engine::Engine::Current()).Settings();
  rs.ambientColor = {0.5f, 0.52f, 0.56f};
  rs.fog = true;
  rs.fogColor = engine::Vec3(kHallFog);
  rs.fogStart = 30.f;
  rs.fogEnd = 80.f;

  engine::SceneObject* sun = s.CreateObject("Sun");
  // A directional light is defined by its heading alone. The position matters only because LookAt
  // aims from it, so it is set first: from (10, 22, 18) to (0, 0, -4) the light runs along (-10,
  // -22, -22).
  sun->node().SetPosition({10.f, 22.f, 18.f});
  sun->node().LookAt({0.f, 0.f, -4.f});
  auto* light = sun->AddComponent<engine::DirectionalLight>();
  light->color = {1.f, 0.96f, 0.88f};
  light->intensity = 1.05f;

  return BuildWarehouse(s);
}

// The camera is a child of the player object, so it moves with the body, and the listener on it
// hears from the viewpoint. The controller has to exist before PlacePlayer and
// AddPlayerInteraction, which both work on it. With no spawn point the player is left where it was
// created.
engine::FirstPersonController* BuildPlayer(engine::Scene& s, const engine::SceneObject* spawnPoint) {
  engine::SceneObject* player = s.CreateObject("Player");
  player->SetTag("Player");
  engine::SceneObject* cam = s.CreateObject("PlayerCamera", player);
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = kPlayerFieldOfView;
  camera->nearClip = 0.05f;
  // Same colour as the fog, so that the empty background and fully fogged geometry blend.
  camera->clearColor = kHallFog;
  cam->AddComponent<engine::AudioListener>();
  auto* fpc = player->AddComponent<engine::FirstPersonController>();
  fpc->walkSpeed = kPlayerWalkSpeed;
  fpc->lookSensitivity = kPlayerLookSensitivity;
  AddTrashPicking(s, player, cam);
  if (spawnPoint) PlacePlayer(fpc, *spawnPoint);
  AddPlayerInteraction(s, fpc);
  return fpc;
}

// Takes position and view direction from `point`; a roll of the point is dropped because only yaw
// and pitch are read from its forward vector. The node itself is turned by yaw alone, which keeps
// the body upright, while the pitch goes to the controller and to StartLook. A null player is
// ignored.
void PlacePlayer(engine::FirstPersonController* player, const engine::SceneObject& point) {
  if (!player) return;
  const engine::Vec3 f = point.node().Forward();
  const float yaw = engine::YawDegrees(f);
  const float pitch = engine::PitchDegrees(f);
  player->node().SetPosition(point.node().Position());
  // Before the controller's Awake the heading is taken from the node; after it, SetLook.
  player->node().SetRotation(engine::AngleAxis(yaw, engine::kUp));
  player->SetLook(yaw, pitch);
  // The player can be placed twice during one build, first by BuildPlayer and then by
  // PlacePlayerAtStart. Reusing the StartLook component lets the later heading replace the earlier
  // one instead of leaving two components with different values.
  auto* look = player->GetComponent<StartLook>();
  if (!look) look = player->Owner().AddComponent<StartLook>();
  look->yaw = yaw;
  look->pitch = pitch;
}

// Resolves the request to an object name, looks it up and falls back to the warehouse point. The
// result is empty when there is no unused request, when the request is not for a site, and when
// the site's point was not found.
std::optional<int> PlacePlayerAtStart(engine::Scene& s, engine::FirstPersonController* player) {
  StartOptions& options = GetStartOptions();
  if (!options.spawn || options.spawnConsumed) return std::nullopt;
  // The options are held by reference, so this mark outlasts the call and a later build of the
  // scene skips the request. It is set before the lookup, so a request with a missing point is
  // used up as well.
  options.spawnConsumed = true;
  const SpawnRequest& r = *options.spawn;
  // The warehouse name is the default, replaced for the other two kinds. A site request with
  // number 2 looks for "ClientSite2/PlayerSpawn", and a view request "door" looks for "View_door".
  std::string name = warehouse::kSpawnPoint;
  if (r.kind == SpawnRequest::Kind::Site) name = "ClientSite" + std::to_string(r.site) + "/PlayerSpawn";
  if (r.kind == SpawnRequest::Kind::View) name = "View_" + r.view;
  engine::SceneObject* point = s.Find(name);
  std::optional<int> site;
  // Must be decided before the fallback below replaces `point`; otherwise a missing site would be
  // reported as reached. BuildGameplay uses this number as an index into its list of sites, so the
  // numbers in the object names and the positions in that list have to agree.
  if (point && r.kind == SpawnRequest::Kind::Site) site = r.site;
  if (!point) {
    engine::Log::Warning("no such spawn point '" + name + "'; starting in the warehouse");
    point = s.Find(warehouse::kSpawnPoint);
  }
  // If the warehouse point is missing too, the player keeps the position it already has.
  if (point) PlacePlayer(player, *point);
  return site;
}

// The starting amounts come from the shipped new-game values. The names "Cash" and "Energy" are
// keys: BuildHud passes the same strings to its counters, so a rename has to be made in both
// places.
Tessary::CurrencyManager* BuildWallet(engine::Scene& s) {
  engine::SceneObject* o = s.CreateObject("Wallet");
  auto* wallet = o->AddComponent<Tessary::CurrencyManager>();
  const NewGameValues& start = ShippedNewGameValues();
  wallet->currencies = {Tessary::Currency("Cash", start.startingCash),
                        Tessary::Currency("Energy", start.startingEnergy)};
  wallet->currencyAudio = AddSource(s, "CoinAudio", "CoinGain", false, false, o);
  // The list is positional, with the gain sound first and the spend sound second.
  wallet->currencySounds = {engine::SoundBank::Get("CoinGain"), engine::SoundBank::Get("CoinSpend")};
  return wallet;
}

engine::Template CurrencyChangeTemplate() {
  engine::Template t;
  t.name = "CurrencyChange";
  // The lambda captures nothing, so the template can be copied and run long after this function
  // has returned. Each run makes a new object with an empty text, to be filled in by whoever
  // creates it.
  t.build = [](engine::Scene& s, engine::Node* parent) {
    engine::SceneObject* o = s.CreateObject("CurrencyChange", parent);
    o->AddComponent<engine::RectNode>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {320.f, 60.f});
    ui::AddText(o, "", ui::kBodySize, TextAnchor::MiddleCenter, ui::kText, true);
    return o;
  };
  return t;
}

// Builds the pill, its icon and its number, then hands the text and the float settings to a
// ShowCurrency on the pill. `currency` serves both as the object's name under `parent` and as the
// currency to show, while `isEnergy` picks the icon, its tint and the prefix.
ShowCurrency* MakeCurrencyCounter(engine::Scene& s, engine::SceneObject* parent, const std::string& currency,
                                  Vec2 position, bool isEnergy) {
  engine::SceneObject* pill = ui::Element(s, currency, parent, {0.f, 1.f}, position, kPillSize);
  // A corner radius of half the height, 84 / 2 = 42, gives the pill fully round ends.
  ui::AddImage(pill, ui::kPanel, kPillSize.y * 0.5f);
  engine::SceneObject* icon = ui::Element(s, "Icon", pill, {0.f, 0.5f}, {14.f, 0.f}, {60.f, 60.f});
  ui::AddImage(icon, isEnergy ? ui::kOrange : palette::kCoinGold)->sprite =
      std::string(isEnergy ? game::icons::kEnergy : game::icons::kCoin);
  engine::SceneObject* counter = s.CreateObject("Counter", pill);
  // The left inset clears the icon, which ends at 14 + 60 = 74, by 14 units. With 26 kept free on
  // the right, 330 - 88 - 26 = 216 units remain for the number.
  counter->AddComponent<engine::RectNode>()->Stretch(88.f, 0.f, 26.f, 0.f);
  engine::Text* text = ui::AddText(counter, "", ui::kHudSize, TextAnchor::MiddleRight, ui::kText, true);

  auto* show = pill->AddComponent<ShowCurrency>();
  show->currencyName = currency;
  show->prefix = isEnergy ? "" : "$";
  show->isEnergyCurrency = isEnergy;
  show->currencyShowText = text;
  show->currencyAnimatioPrefab = CurrencyChangeTemplate();
  show->fromY = kFloatFromY;
  show->toY = kFloatToY;
  return show;
}

namespace {

// The touch rig's drawing: the joystick base with its knob (bottom left) and the look pad's
// hint (bottom right). Drawn under the rest of the HUD.
TouchControlsView* BuildTouchControls(engine::Scene& s, engine::SceneObject* hud) {
  // The rig is given the screen size as it is at build time. It is separate from the images below,
  // which only draw it; the view created at the end connects the two.
  engine::TouchControls* rig = engine::TouchControls::Create(s, static_cast<float>(engine::Screen::Width()),
                                                             static_cast<float>(engine::Screen::Height()));
  engine::SceneObject* root = ui::Fill(s, "TouchControls", hud);
  constexpr float kBase = 260.f, kKnob = 120.f;
  engine::SceneObject* base =
      ui::Element(s, "JoystickBase", root, {0.f, 0.f}, {300.f, 300.f}, {kBase, kBase});
  // With the pivot in the middle, the position (300, 300) is the centre of the base, so the
  // 260-unit disc covers 170 to 430 on both axes.
  base->GetComponent<engine::RectNode>()->pivot = {0.5f, 0.5f};
  // None of the images in this drawing is a raycast target, so the pictures do not take pointer
  // hits away from what lies behind them.
  ui::AddImage(base, {1.f, 1.f, 1.f, 0.16f}, kBase * 0.5f)->raycastTarget = false;
  engine::SceneObject* ring = ui::Fill(s, "Ring", base, 10.f);
  // The ring is inset by 10, so its radius shrinks by 10 as well, to 130 - 10 = 120, and it stays
  // a circle.
  ui::AddImage(ring, {0.09f, 0.11f, 0.14f, 0.35f}, kBase * 0.5f - 10.f)->raycastTarget = false;
  // A child of the base, so its position is an offset from the centre of the base and zero is the
  // rest position.
  engine::SceneObject* knob = ui::Element(s, "Knob", base, {0.5f, 0.5f}, {0.f, 0.f}, {kKnob, kKnob});
  ui::AddImage(knob, {1.f, 1.f, 1.f, 0.75f}, kKnob * 0.5f)->raycastTarget = false;
  engine::SceneObject* pad = ui::Element(s, "LookPad", root, {1.f, 0.f}, {-120.f, 120.f}, {420.f, 300.f});
  ui::AddImage(pad, {0.09f, 0.11f, 0.14f, 0.22f}, ui::kPanelRadius)->raycastTarget = false;
  ui::MakeText(s, "Hint", pad, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 60.f}, "drag to look", ui::kSmallSize,
               TextAnchor::MiddleCenter, {1.f, 1.f, 1.f, 0.85f});

  // The view sits on the HUD object rather than on the drawing it controls, so switching
  // `controlsRoot` off does not switch off the view too.
  auto* view = hud->AddComponent<TouchControlsView>();
  view->rig = rig;
  view->controlsRoot = root;
  view->joystickBase = base->GetComponent<engine::RectNode>();
  view->joystickKnob = knob->GetComponent<engine::RectNode>();
  return view;
}

// `y` is measured down from the panel's top edge. The callers step it by 130 (-190, -320, -450),
// which leaves 26 units between buttons 104 units high.
engine::Button* PanelButton(engine::Scene& s, engine::SceneObject* panel, const std::string& name,
                            const std::string& label, float y, Vec4 color) {
  engine::Button* b = ui::MakeButton(s, name, panel, {0.5f, 1.f}, {0.f, y}, {520.f, 104.f}, label, color);
  AddTapSound(&b->Owner());
  return b;
}

// A video offer: a small play-labelled button, up while a rewarded ad for `placement` can
// be shown.
engine::Button* MakeRewardedOffer(engine::Scene& s, engine::SceneObject* hud, const char* name, Vec2 pos,
                                  AdPlacement placement, const std::string& label) {
  engine::Button* b =
      ui::MakeButton(s, name, hud, {0.f, 1.f}, pos, {kPillSize.x, 70.f}, "Video: " + label, ui::kOrange,
                     ui::kSmallSize + 4.f);
  AddTapSound(&b->Owner());
  b->Owner().AddComponent<ButtonClickRewarded>()->placement = placement;
  // Placed on the HUD object and not on the button, because the button starts inactive and a
  // component on it would be inactive with it. Each offer adds its own RewardedOffer, so the HUD
  // object carries one per placement.
  auto* offer = hud->AddComponent<RewardedOffer>();
  offer->placement = placement;
  offer->button = &b->Owner();
  b->Owner().SetActive(false);
  return b;
}

// The pause overlay: a dimmed screen with the pause panel, and the settings panel over it.
void BuildPauseMenu(engine::Scene& s, engine::SceneObject* hud, PauseMenu* menu, TouchControlsView* touch) {
  // The caller must have set `menu->player` already, since it is read here for the settings
  // screen. The remaining PauseMenu references are filled in below, once their panels exist.
  engine::SceneObject* overlay = ui::Fill(s, "PauseMenu", hud);
  ui::AddImage(overlay, {0.03f, 0.04f, 0.06f, 0.6f});  // also keeps clicks off the HUD under it
  overlay->AddComponent<SquareBannerTrigger>();  // the MREC beside the menu while it is open

  engine::SceneObject* panel =
      ui::MakePanel(s, "Panel", overlay, {0.5f, 0.5f}, {0.f, 0.f}, kPausePanelSize, ui::kPanelSolid);
  ui::MakeText(s, "Title", panel, {0.5f, 1.f}, {0.f, -44.f}, {560.f, 90.f}, "Paused", ui::kHeadingSize,
               TextAnchor::MiddleCenter, ui::kText, true);
  engine::SceneObject* rule = ui::Element(s, "Rule", panel, {0.5f, 1.f}, {0.f, -150.f}, {520.f, 4.f});
  ui::AddImage(rule, palette::kRule);
  engine::Button* resume = PanelButton(s, panel, "Resume", "Resume", -190.f, ui::kGreen);
  engine::Button* settings = PanelButton(s, panel, "Settings", "Settings", -320.f, ui::kSwitchOff);
  engine::Button* home = PanelButton(s, panel, "Home", "Home", -450.f, ui::kOrange);
  ui::MakeText(s, "Hint", panel, {0.5f, 0.f}, {0.f, 26.f}, {560.f, 40.f}, "Esc to resume", ui::kSmallSize,
               TextAnchor::MiddleCenter, ui::kTextDim);

  SettingsScreen settingsScreen = BuildSettingsScreen(s, overlay, panel, settings, menu->player.Get());
  ToggleButton* touchSwitch = settingsScreen.touchSwitch;

  menu->pausePanel = overlay;
  menu->settingsPanel = settingsScreen.panel;
  menu->settings = settingsScreen.controls;
  // The handlers capture raw pointers, so they are valid only as long as `menu` and `touch` exist;
  // the same object is passed as the listener's owner.
  resume->onClick.AddListener(menu, [menu] { menu->Resume(); });
  home->onClick.AddListener(menu, [menu] { menu->Home(); });
  // The link runs both ways: the view keeps the switch, and the switch reports its two states to
  // the view through SetOn.
  touch->toggle = touchSwitch;
  touchSwitch->OnToggleOn.AddListener(touch, [touch] { touch->SetOn(true); });
  touchSwitch->OnToggleOff.AddListener(touch, [touch] { touch->SetOn(false); });
}

}  // namespace

// Siblings draw in the order they are created, so this sequence is also the layering: touch
// drawing at the bottom, then counters and gauges, the pause overlay, the bargain panel and the
// fade. Moving a call changes what covers what. `player` may be null; the references that depend
// on the hands then stay null.
HudRefs BuildHud(engine::Scene& s, engine::FirstPersonController* player) {
  HudRefs refs;
  engine::SceneObject* hud = refs.root = ui::MakeCanvas(s, "HUD");
  TouchControlsView* touch = BuildTouchControls(s, hud);
  refs.touchControls = touch->controlsRoot.Get();
  MakeCurrencyCounter(s, hud, "Cash", {30.f, -30.f}, false);
  MakeCurrencyCounter(s, hud, "Energy", {30.f + kPillSize.x + 24.f, -30.f}, true);
  // The offer hangs under its counter: the pill ends at -30 - 84 = -114 and the button starts at
  // -130, a gap of 16. The amount in the label is read from the game manager's constant, so the
  // text follows a change of that value.
  refs.rewardedCash = MakeRewardedOffer(s, hud, "RewardedCash", {30.f, -130.f}, AdPlacement::GetCoinsRewardAds,
                                        "+$" + engine::FormatFloat(Quillmoor::GameManager::kRewardedCash));
  refs.rewardedEnergy =
      MakeRewardedOffer(s, hud, "RewardedEnergy", {30.f + kPillSize.x + 24.f, -130.f},
                        AdPlacement::GetFuelStaminaRewardAds,
                        "+" + engine::FormatFloat(Quillmoor::GameManager::kRewardedEnergy) + " energy");

  // Crosshair: a dot in a faint ring, readable on light and dark walls.
  engine::SceneObject* cross = refs.crosshair =
      ui::Element(s, "Crosshair", hud, {0.5f, 0.5f}, {0.f, 0.f}, {22.f, 22.f});
  // Half the size as radius makes circles of both squares (22 and 11, 10 and 5). Neither takes
  // pointer hits, so the middle of the screen is not blocked.
  ui::AddImage(cross, {0.f, 0.f, 0.f, 0.35f}, 11.f)->raycastTarget = false;
  engine::SceneObject* dot = ui::Element(s, "Dot", cross, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
  ui::AddImage(dot, {1.f, 1.f, 1.f, 0.95f}, 5.f)->raycastTarget = false;

  refs.clock = BuildClockHud(s, hud);
  BuildGuidanceHud(s, hud);
  BuildStaminaHud(s, hud, player);
  BuildBagGaugeHud(s, hud, player);
  // The cleaning level's progress bars and its controller.
  const LevelHud level = BuildLevelHud(s, hud);
  BuildLevelController(s, level);
  refs.progressPanel = level.progressPanel;
  refs.overallFillBG = level.overallFillBG;
  // The result is null without a player, so both references are set only inside this check.
  if (Quillmoor::InteractionUIController* hands = BuildInteractionHud(s, hud, player)) {
    refs.makeBagButton = hands->createTrashBagButton.Get();
    refs.interaction = hands;
  }

  engine::SceneObject* pause =
      ui::Element(s, "Pause", hud, {1.f, 1.f}, {-30.f, -30.f}, {kPauseButtonSize, kPauseButtonSize});
  ui::AddImage(pause, ui::kPanel, ui::kButtonRadius);
  auto* pauseButton = pause->AddComponent<engine::Button>();
  engine::SceneObject* icon = ui::Fill(s, "Icon", pause, 24.f);
  ui::AddImage(icon, ui::kText)->sprite = std::string(game::icons::kPause);
  // The icon covers part of the button. As it is no raycast target, a press on it reaches the
  // button's own image behind.
  icon->GetComponent<engine::Image>()->raycastTarget = false;
  AddTapSound(pause);

  // Pausing is a break in play: an interstitial may come with it.
  pause->AddComponent<ButtonClickInterstitial>()->placement = AdPlacement::Pause;

  // Player and button are assigned before BuildPauseMenu runs, because that function reads the
  // player from the menu.
  auto* menu = hud->AddComponent<PauseMenu>();
  menu->pauseButton = pause;
  menu->player = player;
  pauseButton->onClick.AddListener(menu, [menu] { menu->Pause(); });
  BuildPauseMenu(s, hud, menu, touch);
  if (Bargain* bargain = BuildBargainPanel(s, hud)) refs.bargainPanel = &bargain->Owner();
  refs.transition = BuildTransitionScreen(s, hud);  // last: the fade covers everything
  refs.transitionScreen = &refs.transition->Owner();
  return refs;
}

namespace {

// A start at a client site (--spawn site:N): that site shown under its own sky. Travelling
// there in play is the game manager's business.
void ShowSiteAtStart(engine::Scene& s, const ClientSiteRefs& site, engine::FirstPersonController* player) {
  // BuildGameplay has switched every site off by now, so the one the player starts at must be
  // switched on again. The other sites stay hidden.
  if (engine::SceneObject* root = site.root.Get()) root->SetActive(true);
  ApplyLook(s, SiteLook(s, site.atmosphere, player), player);
}

}  // namespace

// The top-level recipe. Several results are optional and are checked before use, so a part that
// was not built leaves its links unset and the rest of the scene is still assembled.
void BuildGameplay(engine::Scene& s) {
  const WarehouseRefs hall = BuildGameplayWorld(s);
  // Nothing culls by distance: every site stays switched off until the player goes there.
  ClientSites sites = BuildClientSites(s);
  for (ClientSiteRefs& site : sites.sites)
    if (engine::SceneObject* root = site.root.Get()) root->SetActive(false);
  engine::FirstPersonController* player = BuildPlayer(s, hall.spawnPoint);
  AddAudioManager(s);
  AddRemoteServices(s);
  AddNoInternetScreen(s);
  // The hall's walls and racks hide the world labels behind them.
  s.CreateObject("LabelOcclusion")->AddComponent<LabelOcclusion>();
  BuildWallet(s);
  const HudRefs hud = BuildHud(s, player);
  s.CreateObject("PlayerReturnChecker")->AddComponent<PlayerReturnChecker>();
  // The tutorial script registers its steps here while "IsTutorialCompleted" is not 1.
  s.CreateObject("TutorialManager")->AddComponent<TutorialManager>();
  // The registry holds what exists so far; later panels' builders fill in the rest.
  auto* registry = s.CreateObject("UIManager")->AddComponent<UIManager>();
  // The registry receives references from the HUD, so it is filled only after BuildHud. Any of
  // them may be null, as `bargainPanel` is when no bargain panel was built.
  registry->bargain = hud.bargainPanel;
  registry->TransitionScreen = hud.transitionScreen;
  registry->createTrashBag = hud.makeBagButton;
  s.CreateObject("ParticlesManager")->AddComponent<ParticlesManager>()->garbageParticles = GarbageParticlesTemplate();
  BuildSortingView(s, hall.sortingMachine, player, hud, registry, ShippedTuning().sorting);
  // Without a HUD root there is nothing to attach the panel to, so the builder is skipped and the
  // registry's `delivery` is not set here.
  if (Delivery* delivery = hud.root ? BuildDeliveryPanel(s, hud.root) : nullptr) {
    // Under the bargain panel and the fades.
    if (hud.bargainPanel) delivery->node().SetSiblingIndex(hud.bargainPanel->node().SiblingIndex());
    registry->delivery = &delivery->Owner();
  }
  if (SellingPoint* point = hall.storageArea.sellingPoint; point && hud.root) {
    BuildSellingOffer(s, hud.root, *point);
    // Taking over the bargain panel's sibling index pushes that panel up by one. If delivery is at
    // 8 and bargain at 9, the shop panel goes to 9 and bargain to 10, so bargain still draws over
    // both. `shopPanel` must be set by the time this line runs, hence the call above it.
    if (hud.bargainPanel) point->shopPanel->node().SetSiblingIndex(hud.bargainPanel->node().SiblingIndex());
  }
  // Save manager and ledger are created before the workers, so the dispatch trucks are added to
  // them afterwards, once BuildWorkers has returned.
  DataSaveManager* saves = BuildDataSaveManager(s, hall);
  MaterialLedger* ledger = BuildMaterialLedger(s, hall);
  Quillmoor::GameManager* gm = BuildGameManager(s, hall, sites, player, hud, registry);
  const WorkersRefs workers = BuildWorkers(s, hall, hud, registry, player);
  // A dispatch truck saves the bags in its load area as its load.
  if (saves && workers.dispatch)
    for (const engine::Ref<DispatchController>& truck : workers.dispatch->allDispatchTruck)
      if (DispatchController* t = truck.Get()) saves->areasSavedByTheirOwner.push_back(t->areaDetector);
  if (ledger && workers.dispatch) {
    // The lambda outlives this function, so it keeps its own copy of the list. Each reference is
    // resolved again on every count and a truck that no longer exists is skipped: two trucks with
    // 3 and 5 units and one that is gone give 8. Trucks added to the dispatch manager later are
    // not in this copy.
    std::vector<engine::Ref<DispatchController>> trucks = workers.dispatch->allDispatchTruck;
    ledger->where.push_back({"on a dispatch truck", [trucks] {
                               int n = 0;
                               for (const engine::Ref<DispatchController>& truck : trucks)
                                 if (const DispatchController* t = truck.Get()) n += t->UnitsOnTheWay();
                               return n;
                             }});
  }
  const LaptopShop shop = BuildLaptopShop(s, hall, hud, player, registry);
  // The shop must exist before both of these calls, which tie it to the game manager and to the
  // hall's machines.
  ConnectMachineUnlocks(*gm, shop);
  ConnectMachineDeliveries(hall, shop);
  // A level runs from the arrival at a client site to the return to the warehouse.
  AnalyticsEvents* analytics = AddAnalyticsServices(s);
  gm->onLevelStarted.AddListener(analytics, [analytics](const Quillmoor::Deal&) { analytics->LvlStartEvent(); });
  // A null site means the player is back in the warehouse, which ends the level. Showing a real
  // site is ignored here, since the start is reported by the listener above.
  gm->onSiteShown.AddListener(analytics, [analytics](Quillmoor::ClientSite* site) {
    if (!site) analytics->LvlEndEvent();
  });
  // Runs last because it looks spawn points up by name and may replace the position given by
  // BuildPlayer. The returned index selects the site to show; an empty result leaves all sites
  // off.
  if (std::optional<int> site = PlacePlayerAtStart(s, player))
    ShowSiteAtStart(s, sites.sites[static_cast<size_t>(*site)], player);
}

}  // namespace game
