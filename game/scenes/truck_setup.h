#pragma once
// The behaviour of the trucks' and yards' set dressing: door swings, load-area and storage
// sensors, the truck controller. The scene builders call these on the objects they made.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/flow/truck_type.h"

namespace game {

inline constexpr float kTruckDoorSwingSeconds = 0.6f;

// Layers the load areas and the storage area detect: the carried and thrown items.
uint32_t ItemDetectionLayers();

// Puts a TruckDoor with a (switched off) Outline on the truck's "DoorLeft" / "DoorRight"
// (swinging to `leftOpenYaw` and `rightOpenYaw`, closed at yaw 0), a TravelWithTruck of `type`
// using those doors on its "Cab", an AreaDetector of `loadAreaSize` on its "LoadArea" and a
// TruckController using cab and load area on the truck itself. The doors and the cab need
// their own colliders (the aim ray finds the object it hits). Missing parts are logged and
// skipped.
void AddTruckBehaviour(engine::SceneObject& truck, Quillmoor::TruckType type,
                       const engine::Vec3& loadAreaSize, float leftOpenYaw, float rightOpenYaw);

// The solid of a door panel hanging off `hinge` (centre and size in the hinge's space), on a
// kinematic body so it follows the swing.
void AddDoorSolid(engine::SceneObject& hinge, const engine::Vec3& center, const engine::Vec3& size);
// The cab's solid on the cab object itself, so aiming at the cab finds its TravelWithTruck.
void AddCabSolid(engine::SceneObject& cab, const engine::Vec3& center, const engine::Vec3& size);

}  // namespace game
