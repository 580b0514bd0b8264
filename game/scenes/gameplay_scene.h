#pragma once
// "Gameplay": the warehouse the player works in: the lit hall (warehouse_scene.h), the
// first-person player, the wallet, and the HUD (cash and energy counters, objective banner,
// warnings, notifications, touch controls, crosshair, pause and settings panels). Each part
// has its own builder so later systems can be added piece by piece.
#include "engine/core/scene.h"
#include "engine/core/template.h"

#include <optional>

class DayNightCycle;
class ScreenTransition;
class ShowCurrency;
namespace engine {
class Button;
class FirstPersonController;
}
namespace Tessary {
class CurrencyManager;
}
namespace Quillmoor {
class InteractionUIController;
}

namespace game {

// Designer values of the player.
inline constexpr float kPlayerWalkSpeed = 4.f;         // m/s; sprinting: kPlayerRunSpeed
inline constexpr float kPlayerLookSensitivity = 1.5f;  // degrees per look-axis unit
inline constexpr float kPlayerFieldOfView = 65.f;

struct WarehouseRefs;

void BuildGameplay(engine::Scene& s);

// The parts, for builders and tests.
// Light, render settings and the warehouse hall; returns what the hall placed.
WarehouseRefs BuildGameplayWorld(engine::Scene& s);
// "Player": a FirstPersonController with its camera child "PlayerCamera" (tagged
// "MainCamera"), standing at `spawnPoint` when one is given.
engine::FirstPersonController* BuildPlayer(engine::Scene& s, const engine::SceneObject* spawnPoint = nullptr);
// Moves the player to the spawn point the start options ask for: "WareHouseSpawnPoint",
// "ClientSite<N>/PlayerSpawn" or "View_<name>". A missing point is warned about ("no such
// spawn point") and the warehouse's is used. The request is used once per run. Returns the
// site's index when the player was put at a client site.
std::optional<int> PlacePlayerAtStart(engine::Scene& s, engine::FirstPersonController* player);
// Puts the player on `point`: its position, its heading, and its pitch once the controller
// has started.
void PlacePlayer(engine::FirstPersonController* player, const engine::SceneObject& point);
// The wallet, starting a new game with the amounts of assets/data/new_game.json.
Tessary::CurrencyManager* BuildWallet(engine::Scene& s);
// The HUD pieces other builders connect to; valid while the scene is being built.
struct HudRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* crosshair = nullptr;
  engine::SceneObject* touchControls = nullptr;
  engine::SceneObject* progressPanel = nullptr;
  engine::SceneObject* overallFillBG = nullptr;
  engine::SceneObject* bargainPanel = nullptr;
  engine::SceneObject* transitionScreen = nullptr;
  ScreenTransition* transition = nullptr;
  DayNightCycle* clock = nullptr;
  engine::Button* makeBagButton = nullptr;  // null without a player
  Quillmoor::InteractionUIController* interaction = nullptr;  // the hands' buttons; null without a player
  // The video offers under the counters ("HUD/RewardedCash", "HUD/RewardedEnergy"): each is
  // up while a rewarded ad for it can be shown.
  engine::Button* rewardedCash = nullptr;
  engine::Button* rewardedEnergy = nullptr;
};

// The HUD canvas ("HUD"): "HUD/Cash" and "HUD/Energy" counters, "HUD/Crosshair", the
// guidance pieces, "HUD/TouchControls" (the rig's drawing), the "HUD/Pause" button and
// the "HUD/PauseMenu" overlay (its "Panel" with Resume, Settings and Home buttons, and its
// "SettingsPanel" with the Music, Effects and Touch switches and Back), "HUD/Clock", the hidden
// "HUD/BargainPanel" and, on top, the hidden "HUD/TransitionScreen". PauseMenu and
// TouchControlsView sit on the HUD object; `player` is frozen while paused.
HudRefs BuildHud(engine::Scene& s, engine::FirstPersonController* player = nullptr);
// The floating "+$5.00" text a counter shows on a change.
engine::Template CurrencyChangeTemplate();
// A pill-shaped counter of `currency` under `parent`.
ShowCurrency* MakeCurrencyCounter(engine::Scene& s, engine::SceneObject* parent, const std::string& currency,
                                  engine::Vec2 position, bool isEnergy);

}  // namespace game
