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

// Puts a TruckDoor on the truck's "DoorLeft" / "DoorRight" (swinging to `leftOpenYaw` and
// `rightOpenYaw`, closed at yaw 0), an AreaDetector of `loadAreaSize` on its "LoadArea" and a
// TruckController using it on the truck itself. Missing parts are logged and skipped.
void AddTruckBehaviour(engine::SceneObject& truck, Quillmoor::TruckType type,
                       const engine::Vec3& loadAreaSize, float leftOpenYaw, float rightOpenYaw);

}  // namespace game
