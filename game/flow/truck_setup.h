#pragma once
// The behaviour of a truck: door swings, the load-area sensor, the cab one boards to travel
// and the truck controller. The truck templates put it on the parts they built.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/flow/truck_type.h"

namespace Quillmoor {
class TruckController;
}

namespace game {

inline constexpr float kTruckDoorSwingSeconds = 0.6f;

// Layers the load areas and the storage area detect: the carried and thrown items.
uint32_t ItemDetectionLayers();

// The parts of a truck its behaviour goes on; a template that built them hands them over.
struct TruckParts {
  engine::SceneObject* truck = nullptr;
  engine::SceneObject* cab = nullptr;
  engine::SceneObject* doorLeft = nullptr;
  engine::SceneObject* doorRight = nullptr;
  engine::SceneObject* loadArea = nullptr;
};

// The parts of a truck built by a prop builder, by the names it gives them ("Cab",
// "DoorLeft", "DoorRight", "LoadArea"); a missing one is null.
TruckParts TruckPartsOf(engine::SceneObject& truck);

// Puts a TruckDoor with a (switched off) Outline on the doors (swinging to `leftOpenYaw` and
// `rightOpenYaw`, closed at yaw 0), a TravelWithTruck of `type` using those doors on the cab,
// an AreaDetector of `loadAreaSize` on the load area and a TruckController using cab and load
// area on the truck itself. The doors and the cab need their own colliders (the aim ray finds
// the object it hits). Missing parts are logged and skipped. Returns the controller.
Quillmoor::TruckController* AddTruckBehaviour(const TruckParts& parts, Quillmoor::TruckType type,
                                              const engine::Vec3& loadAreaSize, float leftOpenYaw,
                                              float rightOpenYaw);
// The same on a truck found by its parts' names (TruckPartsOf).
void AddTruckBehaviour(engine::SceneObject& truck, Quillmoor::TruckType type,
                       const engine::Vec3& loadAreaSize, float leftOpenYaw, float rightOpenYaw);

// The solid of a door panel hanging off `hinge` (centre and size in the hinge's space), on a
// kinematic body so it follows the swing.
void AddDoorSolid(engine::SceneObject& hinge, const engine::Vec3& center, const engine::Vec3& size);
// The cab's solid on the cab object itself, so aiming at the cab finds its TravelWithTruck.
void AddCabSolid(engine::SceneObject& cab, const engine::Vec3& center, const engine::Vec3& size);

}  // namespace game
