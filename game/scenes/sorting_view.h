#pragma once
// The sorting view of the Gameplay scene: the "CameraSwitcher" with the player's group (the
// player, the aim dot, the touch sticks) and the sorting group (the machine's camera and the
// "SortingHUD" canvas with its "ExitSorting" button), and the start key's connections.
#include "engine/core/scene.h"

namespace engine {
class Button;
class FirstPersonController;
}  // namespace engine
namespace Quillmoor {
class CameraSwitcher;
}  // namespace Quillmoor
class UIManager;

namespace game {

struct HudRefs;
struct SortingMachineRefs;

struct SortingView {
  Quillmoor::CameraSwitcher* switcher = nullptr;
  engine::SceneObject* canvas = nullptr;      // "SortingHUD", shown with the sorting camera
  engine::Button* exitButton = nullptr;       // "SortingHUD/ExitSorting", shown once a run is complete
};

// Call after the hall, the player and the HUD exist; fills `registry->exitSortingButton`.
SortingView BuildSortingView(engine::Scene& s, const SortingMachineRefs& machine,
                             engine::FirstPersonController* player, const HudRefs& hud, UIManager* registry);

}  // namespace game
