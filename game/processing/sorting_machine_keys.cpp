#include "game/processing/sorting_machine_keys.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/screen.h"
#include "engine/services/haptics.h"
#include "game/processing/camera_switcher.h"
#include "game/processing/sorting_machine.h"

namespace Quillmoor {

void SortingMachineKeys::Start() {
  engine::CheckRequired(*this, {{"sortingMachine", sortingMachine}, {"sortCam", sortCam}, {"player", player}});
}

bool SortingMachineKeys::MachineEmpty() const {
  const SortingMachine* machine = sortingMachine.Get();
  return !machine || machine->TotalQuantity() <= 0;
}

void SortingMachineKeys::Detected(engine::SceneObject* interactor) {
  InteractableItem::Detected(interactor);
  // Nothing to sort: the key does not invite a turn.
  if (MachineEmpty())
    if (engine::Outline* o = outline.Get()) o->SetEnabled(false);
}

void SortingMachineKeys::DetectionLost() {
  InteractableItem::DetectionLost();
}

bool SortingMachineKeys::Interact(engine::SceneObject* /*interactor*/) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  SortingMachine* machine = sortingMachine.Get();
  if (!machine || MachineEmpty()) return false;
  // A turn while a run is going would start a second spawn sequence over the first.
  if (!machine->StartSorting()) return false;
  inSortingView_ = true;
  if (engine::SceneObject* b = exitButton.Get()) b->SetActive(false);
  if (CameraSwitcher* switcher = CameraSwitcher::instance.Get()) {
    switcher->SwitchCameraTo(CameraSwitcher::CameraState::SortingMachine);
  } else {
    if (engine::SceneObject* p = player.Get()) p->SetActive(false);
    if (engine::SceneObject* c = sortCam.Get()) c->SetActive(true);
  }
  // The pointer drags items now instead of turning the head.
  engine::Cursor::SetLocked(false);
  onSortingStart.Invoke();
  return true;
}

void SortingMachineKeys::SortingStopped() {
  if (!inSortingView_) return;
  inSortingView_ = false;
  if (engine::SceneObject* b = exitButton.Get()) b->SetActive(false);
  // The player's group holds the HUD pieces hidden on the way in as well as the player.
  if (CameraSwitcher* switcher = CameraSwitcher::instance.Get())
    switcher->SwitchCameraTo(CameraSwitcher::CameraState::Player);
  if (engine::SceneObject* p = player.Get()) p->SetActive(true);
  if (engine::SceneObject* c = sortCam.Get()) c->SetActive(false);
  engine::Cursor::SetLocked(true);
}

void SortingMachineKeys::SortingComplete() {
  if (engine::SceneObject* b = exitButton.Get()) b->SetActive(true);
}

}  // namespace Quillmoor
