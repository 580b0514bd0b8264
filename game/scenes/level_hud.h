#pragma once
// The cleaning level's HUD and its controller:
// - "HUD/ProgressPanel": how much of the deal lies bagged in the client truck: the truck bar
//   and one bar per material (Paper, Metal, Plastic, Wood, in the materials' colours);
// - "HUD/OverallFillBG": how much of the deal the player has picked.
// Both start hidden (the player starts at the warehouse); the game manager shows them at a
// client site. The "LevelController" object holds the level's logic, wired to those bars and
// to the raw-material descriptions.
#include <array>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "game/items/material.h"

namespace Quillmoor {
class LevelController;
}

namespace game {

struct LevelHud {
  engine::SceneObject* progressPanel = nullptr;  // "HUD/ProgressPanel"
  engine::SceneObject* overallFillBG = nullptr;  // "HUD/OverallFillBG"
  engine::Image* truckFill = nullptr;
  // One bar per raw material, indexed by InventoryItemType.
  std::array<engine::Image*, Quillmoor::kMaterialCount> materialFill{};
  engine::Image* overallFill = nullptr;
};

LevelHud BuildLevelHud(engine::Scene& s, engine::SceneObject* hud);

// A "LevelController" object using the bars of `bars` and the run's material descriptions (game_items.h).
Quillmoor::LevelController* BuildLevelController(engine::Scene& s, const LevelHud& bars);

// Both: the gameplay builder's one call.
Quillmoor::LevelController* BuildLevel(engine::Scene& s, engine::SceneObject* hud);

}  // namespace game
