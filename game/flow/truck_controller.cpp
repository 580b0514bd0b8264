#include "game/flow/truck_controller.h"

#include <string>

#include "engine/core/log.h"
#include "game/player/trash_bag.h"

namespace Quillmoor {

std::vector<engine::SceneObject*> TruckController::ObjectsInTruck() {
  const AreaDetector* area = areaDetector.Get();
  if (!area) {
    engine::Log::Warning("TruckController on " + Owner().Name() + " has no load area");
    return {};
  }
  std::vector<engine::SceneObject*> objects = area->DetectSceneObjects();
  int trashBags = 0;
  for (const engine::SceneObject* o : objects)
    if (o->GetComponent<TrashBag>()) ++trashBags;
  NoteTrashBags(trashBags);
  return objects;
}

void TruckController::NoteTrashBags(int trashBags) {
  engine::Log::Info("total Trash Bags " + std::to_string(trashBags));
  if (trashBags > 0 && !isOnFirstInvoked) {
    isOnFirstInvoked = true;
    onFirstItemAdded.Invoke();
  }
}

}  // namespace Quillmoor
