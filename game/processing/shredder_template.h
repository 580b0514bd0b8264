#pragma once
// A shredder for one material: a body with a hopper "Intake" on top (its two "Blade"s inside),
// a "ControlPanel" on a post at its front right and the "ProductChute" at its front: an
// "Outlet" over a "Belt" that carries the bales out to a "Stop" at its end, and the
// "OperatorSpot" beside the belt from where hopper and panel are in reach. Built as
// "Shredder_<material>"; its front (local +z) faces the hall.
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/core/placement.h"
#include "game/data/item_catalog.h"
#include "game/data/tuning.h"

namespace Quillmoor {
class ConveyerBelt;
class CrushingMachine;
class MachineControlPanel;
class MachineIntake;
}  // namespace Quillmoor

namespace game {

// The parts gameplay connects to; valid while the scene is being built.
struct ShredderRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* intake = nullptr;
  engine::SceneObject* controlPanel = nullptr;
  engine::SceneObject* productChute = nullptr;
  engine::SceneObject* productSpawnPoint = nullptr;  // over the start of the belt
  Quillmoor::CrushingMachine* machine = nullptr;      // on the root, with its stock
  Quillmoor::MachineIntake* intakeItem = nullptr;     // on "Intake"
  Quillmoor::MachineControlPanel* panel = nullptr;    // on "ControlPanel"
  Quillmoor::ConveyerBelt* belt = nullptr;            // on "ProductChute/Belt"
};

// `material` is a raw material's name ("Paper"); without `items` the shape is built alone
// (no machine behaviour), as for a prop. The sounds are the scene's to connect.
ShredderRefs BuildShredder(engine::Scene& s, engine::SceneObject* parent, const Placement& at,
                           const std::string& material, engine::Vec4 color, const ItemCatalog* items = nullptr,
                           const ShreddingTuning& tuning = {});

}  // namespace game
