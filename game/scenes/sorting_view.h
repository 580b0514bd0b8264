#pragma once
// The sorting view of the Gameplay scene: the "CameraSwitcher" with the player's group (the
// player, the aim dot; the touch sticks are hidden while the view shows and put back as they
// were) and the sorting group (the machine's camera and the
// "SortingHUD" canvas with its "ExitSorting" button and the hidden "ResultPanel"), the
// `ComboTimer` scorer on that canvas (so it runs, and the machine hums, while the view is
// shown), and the connections of the start key, the machine and the baskets.
#include "engine/core/scene.h"

namespace engine {
class Button;
class FirstPersonController;
}  // namespace engine
namespace engine {
class Text;
}  // namespace engine
namespace Quillmoor {
class CameraSwitcher;
class ComboTimer;
}  // namespace Quillmoor
class UIManager;

namespace game {

struct HudRefs;
struct SortingMachineRefs;
struct SortingTuning;

struct SortingView {
  Quillmoor::CameraSwitcher* switcher = nullptr;
  engine::SceneObject* canvas = nullptr;      // "SortingHUD", shown with the sorting camera
  engine::Button* exitButton = nullptr;       // "SortingHUD/ExitSorting", shown once a run is complete
  Quillmoor::ComboTimer* combo = nullptr;
  engine::SceneObject* resultPanel = nullptr;  // "SortingHUD/ResultPanel", shown at a run's end
  engine::Button* okButton = nullptr;          // "SortingHUD/ResultPanel/OK" closes the panel
};

// Call after the hall, the player and the HUD exist; fills `registry->exitSortingButton`.
SortingView BuildSortingView(engine::Scene& s, const SortingMachineRefs& machine,
                             engine::FirstPersonController* player, const HudRefs& hud, UIManager* registry,
                             const SortingTuning& tuning);

}  // namespace game
