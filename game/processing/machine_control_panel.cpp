/*
 * Handles a press on the shredder's panel: haptics and onInteraction come first on every press,
 * then the stock decides between a warning and a production run.
 */
#include "game/processing/machine_control_panel.h"

#include "engine/core/required.h"
#include "engine/services/haptics.h"
#include "game/guidance/warning_spawner.h"
#include "game/processing/crushing_machine.h"

namespace Quillmoor {

void MachineControlPanel::Start() {
  engine::CheckRequired(*this, {{"machine", machine}});
}

bool MachineControlPanel::Interact(engine::SceneObject*) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  onInteraction.Invoke();
  CrushingMachine* m = machine.Get();
  // The press still counts as handled, as it does after a warning.
  if (!m) return true;
  if (!m->HasEnoughMaterial()) {
    if (WarningSpawner* w = WarningSpawner::instance.Get()) w->SpawnWarning(kAddMoreMaterial);
  } else {
    m->StartProduction();  // a press during a run changes nothing
  }
  return true;
}

}  // namespace Quillmoor
