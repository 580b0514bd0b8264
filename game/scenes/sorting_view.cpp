#include "game/scenes/sorting_view.h"

#include "engine/core/camera.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "game/flow/ui_manager.h"
#include "game/processing/camera_switcher.h"
#include "game/processing/combo_timer.h"
#include "game/processing/sorting_machine.h"
#include "game/processing/sorting_machine_keys.h"
#include "game/processing/sorting_machine_template.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::SceneObject;
using Quillmoor::CameraSwitcher;

namespace {
constexpr int kSortingHudOrder = 5;  // over the HUD, under the pause overlay's canvas
}  // namespace

SortingView BuildSortingView(engine::Scene& s, const SortingMachineRefs& machine,
                             engine::FirstPersonController* player, const HudRefs& hud, UIManager* registry) {
  SortingView view;
  SceneObject* canvas = view.canvas = ui::MakeCanvas(s, "SortingHUD", kSortingHudOrder);
  engine::Button* exit = view.exitButton =
      ui::MakeButton(s, "ExitSorting", canvas, {0.5f, 0.f}, {0.f, 60.f}, {420.f, 110.f}, "Done", ui::kGreen);
  exit->Owner().SetActive(false);
  canvas->SetActive(false);

  auto* switcher = view.switcher = s.CreateObject("CameraSwitcher")->AddComponent<CameraSwitcher>();
  CameraSwitcher::CameraStateItems playerView{CameraSwitcher::CameraState::Player, {}};
  if (player) playerView.objectsToEnable.push_back(&player->Owner());
  for (SceneObject* piece : {hud.crosshair, hud.touchControls})
    if (piece) playerView.objectsToEnable.push_back(piece);
  CameraSwitcher::CameraStateItems sortingView{CameraSwitcher::CameraState::SortingMachine, {}};
  if (machine.sortCamera) sortingView.objectsToEnable.push_back(machine.sortCamera);
  sortingView.objectsToEnable.push_back(canvas);
  switcher->cameraStateItems = {playerView, sortingView};

  Quillmoor::SortingMachineKeys* keys = machine.keys;
  Quillmoor::SortingMachine* sorter = machine.machine;
  if (keys) {
    keys->exitButton = &exit->Owner();
    if (player) keys->player = &player->Owner();
    exit->onClick.AddListener(keys, [keys] {
      keys->SortingStopped();
      if (Quillmoor::ComboTimer* combo = Quillmoor::ComboTimer::instance.Get()) combo->MachineSoundStatus();
    });
    if (sorter) sorter->onSortingComplete.AddListener(keys, [keys] { keys->SortingComplete(); });
  }
  if (sorter && machine.sortCamera) sorter->_camera = machine.sortCamera->GetComponent<engine::Camera>();
  if (registry) registry->exitSortingButton = exit;
  return view;
}

}  // namespace game
