/*
 * Adds the gameplay components to a truck whose objects already exist. Colliders go on first, by
 * AddDoorSolid and AddCabSolid or by the builder itself, because AddTruckBehaviour checks for them
 * as it goes. It then links the doors to the cab, and the cab and load area to the controller.
 */
#include "game/flow/truck_setup.h"

#include <tuple>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/outline.h"
#include "game/flow/area_detector.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"

namespace game {

namespace {

// The player uses what the aim ray hits, so an interactable part needs a collider of its own.
void WarnIfNotAimable(const engine::SceneObject& part, const engine::SceneObject& truck) {
  // This only warns; the part still gets its behaviour.
  if (!part.GetComponent<engine::Collider>())
    engine::Log::Warning(truck.Name() + "/" + part.Name() + " has no collider; the player cannot aim at it");
}

}  // namespace

uint32_t ItemDetectionLayers() {
  return engine::LayerMask::GetMask({"Item"});
}

void AddDoorSolid(engine::SceneObject& hinge, const engine::Vec3& center, const engine::Vec3& size) {
  auto* box = hinge.AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(center);
  auto* body = hinge.AddComponent<engine::Rigidbody>();
  // A dynamic body would be pushed about by contacts and leave its hinge.
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
}

void AddCabSolid(engine::SceneObject& cab, const engine::Vec3& center, const engine::Vec3& size) {
  auto* box = cab.AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(center);
}

TruckParts TruckPartsOf(engine::SceneObject& truck) {
  // The values fill TruckParts in field order. They are all SceneObject pointers, so swapping two
  // would still compile and put behaviour on the wrong part.
  return {&truck, truck.FindChild("Cab"), truck.FindChild("DoorLeft"), truck.FindChild("DoorRight"),
          truck.FindChild("LoadArea")};
}

void AddTruckBehaviour(engine::SceneObject& truck, Quillmoor::TruckType type,
                       const engine::Vec3& loadAreaSize, float leftOpenYaw, float rightOpenYaw) {
  // The controller is dropped here; a caller that needs it uses the TruckParts overload.
  AddTruckBehaviour(TruckPartsOf(truck), type, loadAreaSize, leftOpenYaw, rightOpenYaw);
}

Quillmoor::TruckController* AddTruckBehaviour(const TruckParts& parts, Quillmoor::TruckType type,
                                              const engine::Vec3& loadAreaSize, float leftOpenYaw,
                                              float rightOpenYaw) {
  // The truck is the one part that must not be null; the others are tested before use.
  engine::SceneObject& truck = *parts.truck;
  // Slot 0 becomes door1 and slot 1 door2. A slot left null makes an empty reference, which the
  // cab treats as a closed door.
  Quillmoor::TruckDoor* doors[2] = {nullptr, nullptr};
  int i = 0;
  for (auto [hinge, name, yaw] : {std::tuple{parts.doorLeft, "DoorLeft", leftOpenYaw},
                                  std::tuple{parts.doorRight, "DoorRight", rightOpenYaw}}) {
    if (!hinge) {
      engine::Log::Warning(truck.Name() + " has no " + name);
      // Advance past the missing door too; otherwise, with no left door, the right one would land
      // in slot 0.
      ++i;
      continue;
    }
    auto* door = hinge->AddComponent<Quillmoor::TruckDoor>();
    door->closeRotation = engine::Vec3(0.f);
    // The swing is about the Y axis only: yaws of -90 and 90 turn the two doors to opposite sides.
    door->openRotation = {0.f, yaw, 0.f};
    door->duration = kTruckDoorSwingSeconds;
    // Lit while aimed at (and by the tutorial); off otherwise.
    auto* outline = hinge->AddComponent<engine::Outline>();
    outline->SetEnabled(false);
    door->outline = outline;
    WarnIfNotAimable(*hinge, truck);
    doors[i++] = door;
  }

  // Added before the cab and load area are looked up, so an incomplete truck still returns a
  // controller, with the missing references left empty.
  auto* controller = truck.AddComponent<Quillmoor::TruckController>();
  controller->truckType = type;

  if (engine::SceneObject* cab = parts.cab) {
    auto* travel = cab->AddComponent<Quillmoor::TravelWithTruck>();
    // The same type as on the controller; the cab picks its departure checks by it.
    travel->truckType = type;
    travel->door1 = doors[0];
    travel->door2 = doors[1];
    controller->travelWithTruck = travel;
    WarnIfNotAimable(*cab, truck);
  } else {
    engine::Log::Warning(truck.Name() + " has no Cab");
  }

  engine::SceneObject* load = parts.loadArea;
  if (!load) {
    engine::Log::Warning(truck.Name() + " has no LoadArea");
    // Without a detector, the controller's ObjectsInTruck returns an empty list.
    return controller;
  }
  auto* area = load->AddComponent<Quillmoor::AreaDetector>();
  area->cubeSize = loadAreaSize;
  area->detectionLayer = ItemDetectionLayers();
  controller->areaDetector = area;
  return controller;
}

}  // namespace game
