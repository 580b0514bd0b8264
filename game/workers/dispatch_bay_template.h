#pragma once
// The dispatch bay: a painted bay by the big door with hazard chevrons at the door end and a
// sign post, and the dispatch truck standing in it ("DispatchTruck", cab towards the door,
// rear doors into the hall). The truck is a DispatchController on the "DispatchTruck" root
// (stable id "DispatchTruck0") whose first child "Body" is the whole visible truck (hidden
// while it is away): the client truck's body with its "Cab" (a DispatchTruckInteraction),
// rear doors "DoorLeft"/"DoorRight" (TruckDoor), "LoadArea" (AreaDetector) with the bags'
// "BagPoint", and the travel component "Route" holding the doors. "PickPoint" behind the
// tail is where the worker takes bags (its TruckPoint is put on by the worker's set-up).
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "game/core/placement.h"

class DispatchController;
class DispatchTruckInteraction;

namespace game {

inline constexpr const char* kDispatchTruckId = "DispatchTruck0";

struct DispatchBayRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* sign = nullptr;
  engine::SceneObject* truck = nullptr;
  engine::SceneObject* pickPoint = nullptr;
  DispatchController* controller = nullptr;
  DispatchTruckInteraction* interaction = nullptr;
};

DispatchBayRefs BuildDispatchBay(engine::Scene& s, engine::SceneObject* parent, const Placement& at,
                                 const engine::Template& trashBag = {});

}  // namespace game
