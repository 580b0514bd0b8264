#include "game/flow/travel_with_truck.h"

namespace Quillmoor {

bool TravelWithTruck::Interact(engine::SceneObject*) { return false; }

}  // namespace Quillmoor
