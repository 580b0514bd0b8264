/*
 * Gives a finished truck its behaviour by looking up its hinges and load area by child name, so
 * those children must exist before the call. The controller sits on the truck itself and is handed
 * the load area's detector, which senses the Item layer.
 */
#include "game/scenes/truck_setup.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "game/flow/area_detector.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"

namespace game {

uint32_t ItemDetectionLayers() {
  return engine::LayerMask::GetMask({"Item"});
}

void AddTruckBehaviour(engine::SceneObject& truck, Quillmoor::TruckType type,
                       const engine::Vec3& loadAreaSize, float leftOpenYaw, float rightOpenYaw) {
  // Each side pairs a child name with its own open yaw; a missing hinge is logged and the other
  // door is still set up.
  for (auto [name, yaw] : {std::pair{"DoorLeft", leftOpenYaw}, std::pair{"DoorRight", rightOpenYaw}}) {
    engine::SceneObject* hinge = truck.FindChild(name);
    if (!hinge) {
      engine::Log::Warning(truck.Name() + " has no " + name);
      continue;
    }
    auto* door = hinge->AddComponent<Quillmoor::TruckDoor>();
    door->closeRotation = engine::Vec3(0.f);
    door->openRotation = {0.f, yaw, 0.f};
    door->duration = kTruckDoorSwingSeconds;
  }
  auto* controller = truck.AddComponent<Quillmoor::TruckController>();
  controller->truckType = type;
  engine::SceneObject* load = truck.FindChild("LoadArea");
  // By now the controller is already on the truck with its type set; without a load area its
  // areaDetector is simply not assigned here.
  if (!load) {
    engine::Log::Warning(truck.Name() + " has no LoadArea");
    return;
  }
  auto* area = load->AddComponent<Quillmoor::AreaDetector>();
  area->cubeSize = loadAreaSize;
  area->detectionLayer = ItemDetectionLayers();
  controller->areaDetector = area;
}

}  // namespace game
