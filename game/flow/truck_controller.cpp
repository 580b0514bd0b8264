/*
 * Inspects the load area on demand: ObjectsInTruck takes the detector's objects, counts those with
 * a TrashBag and passes the count to NoteTrashBags. Nothing here polls, so the first-bag event
 * waits until a caller asks for a count.
 */
#include "game/flow/truck_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "game/player/trash_bag.h"

namespace Quillmoor {

void TruckController::Start() {
  engine::CheckRequired(*this, {{"areaDetector", areaDetector}, {"travelWithTruck", travelWithTruck}});
}

std::vector<engine::SceneObject*> TruckController::ObjectsInTruck() {
  const AreaDetector* area = areaDetector.Get();
  if (!area) return {};  // reported at start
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
    // Set before the event fires, so a listener that counts again cannot raise it twice.
    isOnFirstInvoked = true;
    onFirstItemAdded.Invoke();
  }
}

}  // namespace Quillmoor
