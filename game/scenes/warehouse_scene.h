#pragma once
// The warehouse hall of the "Gameplay" scene: a lit, walled hall with static colliders and
// everything the player works with, as named objects that gameplay code looks up:
//   "Laptop" (on "LaptopDesk", with its "Screen"), "WarehouseTruck" ("Cab", "DoorLeft",
//   "DoorRight" hinged at their outer edges, "WareHouseTruckContainer"), "SortingMachine"
//   ("Hopper", "Belt", "StartKey", and "Basket_Paper/_Plastic/_Metal/_Wood"),
//   "Shredder_Paper/_Plastic/_Metal/_Wood" (each "Intake", "ControlPanel", "ProductChute"),
//   "StorageArea", "Bed", "HireDesk", "DispatchBay", "PalletTrolley", the player's
//   "WareHouseSpawnPoint" and "ResetWarHouseSpawnPoint", and the fixed views "View_<name>".
// Set dressing only: behaviour is added by the gameplay builders that own it.
#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/items/material.h"

namespace game {

namespace warehouse {
inline constexpr float kWidth = 40.f;  // x
inline constexpr float kDepth = 30.f;  // z
inline constexpr float kHeight = 9.f;
inline constexpr float kDoorWidth = 12.f;  // the big door in the front (+z) wall
inline constexpr float kDoorHeight = 6.f;
inline constexpr float kDoorCenterX = 9.f;

inline constexpr const char* kSpawnPoint = "WareHouseSpawnPoint";
inline constexpr const char* kResetSpawnPoint = "ResetWarHouseSpawnPoint";
// The four materials in basket and shredder order, and their object-name suffixes.
inline constexpr std::array<const char*, 4> kMaterials = [] {
  std::array<const char*, 4> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = Quillmoor::Material(Quillmoor::RawMaterials()[i]).name;
  return names;
}();
}  // namespace warehouse

// The hall under a root "Warehouse". Returns the root.
engine::SceneObject* BuildWarehouse(engine::Scene& s);

// Colour of a material by its name in warehouse::kMaterials (the material table's colour;
// any other name gets steel).
engine::Vec4 MaterialColor(const std::string& material);

}  // namespace game
