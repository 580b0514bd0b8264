#pragma once
// The warehouse truck: the box truck the bags brought home arrive in. Built as
// "WarehouseTruck", cab towards local +z, with the rear doors "DoorLeft" / "DoorRight" hinged at
// their outer edges, the "Cab" one boards, the hollow cargo hull, the cargo volume "LoadArea"
// and the point "WareHouseTruckContainer" where the bags are put. Carries its behaviour
// (truck_setup.h) as a warehouse-side truck.
#include "engine/core/scene.h"
#include "game/core/placement.h"

namespace Quillmoor {
class TruckController;
}

namespace game {

inline constexpr float kWarehouseDoorOpenYaw = 105.f;

struct WarehouseTruckRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* cab = nullptr;
  engine::SceneObject* doorLeft = nullptr;
  engine::SceneObject* doorRight = nullptr;
  engine::SceneObject* loadArea = nullptr;
  engine::SceneObject* container = nullptr;
  Quillmoor::TruckController* controller = nullptr;
};

WarehouseTruckRefs BuildWarehouseTruck(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game
