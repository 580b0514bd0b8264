#pragma once
// The trucks: the client truck every site has and the warehouse truck the bags come home in,
// each a template that builds its body and puts its behaviour on it (door swings, the
// load-area sensor, the cab one boards to travel and the truck controller).
#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/core/placement.h"
#include "game/flow/truck_type.h"
#include "game/presentation/palette.h"

namespace Quillmoor {
class TruckController;
class TruckDoor;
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

// Puts a TruckDoor with a (switched off) Outline on each door, swinging to `leftOpenYaw` and
// `rightOpenYaw` (closed at yaw 0); a missing door is logged and left null.
std::array<Quillmoor::TruckDoor*, 2> AddTruckDoors(const TruckParts& parts, float leftOpenYaw, float rightOpenYaw);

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

// --- the client truck -----------------------------------------------------------------------

namespace props {
// The client truck. It faces the engine's forward (-Z): the cab at -Z, the open-top load bed
// behind it and the two rear doors at +Z. Children the game looks up by name:
// - "Cab": the cab body with its solid collider (what the player aims at to board);
// - "DoorLeft" / "DoorRight": rear doors, each object's origin on its hinge at the bed's outer
//   rear corner, so a yaw rotation swings it; the panel's collider sits on the door object
//   with a kinematic body so it follows the swing. Closed at yaw 0; DoorLeft opens towards
//   negative yaw, DoorRight towards positive (kRearDoorOpenYaw clears the opening);
// - "LoadArea": an empty object at the centre of the bed's volume, kTruckLoadAreaSize across.
inline constexpr engine::Vec3 kTruckLoadAreaSize{2.1f, 1.4f, 4.6f};
inline constexpr float kRearDoorOpenYaw = 105.f;
engine::SceneObject* BuildClientTruck(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                      float yawDegrees, engine::Vec4 cabColor = ::game::palette::kCabYellow);

}  // namespace props

// A client truck (props::BuildClientTruck) with its behaviour as a client-side truck.
struct ClientTruckRefs {
  TruckParts parts;
  Quillmoor::TruckController* controller = nullptr;
};
ClientTruckRefs BuildClientTruckWithBehaviour(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                              float yawDegrees, engine::Vec4 cabColor);

// --- the warehouse truck --------------------------------------------------------------------

// The warehouse truck: the box truck the bags brought home arrive in. Built as
// "WarehouseTruck", cab towards local +z, with the rear doors "DoorLeft" / "DoorRight" hinged at
// their outer edges, the "Cab" one boards, the hollow cargo hull, the cargo volume "LoadArea"
// and the point "WareHouseTruckContainer" where the bags are put. Carries its behaviour
// (above) as a warehouse-side truck.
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
