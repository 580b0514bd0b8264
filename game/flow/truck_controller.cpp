#include "game/flow/truck_controller.h"

#include <string>

#include "engine/core/log.h"

namespace Quillmoor {

std::vector<engine::SceneObject*> TruckController::ObjectsInTruck() {
  const AreaDetector* area = areaDetector.Get();
  if (!area) {
    engine::Log::Warning("TruckController on " + Owner().Name() + " has no load area");
    return {};
  }
  return area->DetectSceneObjects();
}

void TruckController::NoteTrashBags(int trashBags) {
  engine::Log::Info("total Trash Bags " + std::to_string(trashBags));
  if (trashBags > 0 && !isOnFirstInvoked) {
    isOnFirstInvoked = true;
    onFirstItemAdded.Invoke();
  }
}

}  // namespace Quillmoor
