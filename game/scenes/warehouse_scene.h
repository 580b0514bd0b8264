#pragma once
// The warehouse hall of the "Gameplay" scene: a lit, walled hall with static colliders, and the
// machines and props placed in it from assets/data/warehouse.json. Each is a template of its
// subsystem that returns its parts; the hall hands them on in WarehouseRefs. Names (tests,
// the scripted player and saved keys use them):
//   "Laptop" (on "LaptopDesk", with its "Screen"), "WarehouseTruck" ("Cab", "DoorLeft",
//   "DoorRight" hinged at their outer edges, "WareHouseTruckContainer"), "SortingMachine"
//   ("Hopper", "Belt", "StartKey", and "Basket_Paper/_Plastic/_Metal/_Wood"),
//   "Shredder_Paper/_Plastic/_Metal/_Wood" (each "Intake", "ControlPanel", "ProductChute"),
//   "StorageArea", "Bed", "HireDesk", "DispatchBay", "PalletTrolley", the player's
//   "WareHouseSpawnPoint" and "ResetWarHouseSpawnPoint", and the fixed views "View_<name>".
#include <array>
#include <map>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/data/warehouse_layout.h"
#include "game/flow/bed_template.h"
#include "game/flow/truck_template.h"
#include "game/items/material.h"
#include "game/market/laptop_desk_template.h"
#include "game/market/storage_area_template.h"
#include "game/player/pallet_trolley_template.h"
#include "game/processing/shredder_template.h"
#include "game/processing/sorting_machine_template.h"
#include "game/workers/dispatch_bay_template.h"
#include "game/workers/hire_desk_template.h"

namespace game {

namespace warehouse {
inline constexpr const char* kSpawnPoint = "WareHouseSpawnPoint";
inline constexpr const char* kResetSpawnPoint = "ResetWarHouseSpawnPoint";
// The four materials in basket and shredder order, and their object-name suffixes.
inline constexpr std::array<const char*, 4> kMaterials = [] {
  std::array<const char*, 4> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = Quillmoor::Material(Quillmoor::RawMaterials()[i]).name;
  return names;
}();
}  // namespace warehouse

// What the hall's builder placed, for the builders that connect gameplay to it; valid while
// the scene is being built.
struct WarehouseRefs {
  engine::SceneObject* root = nullptr;
  LaptopDeskRefs laptopDesk;
  WarehouseTruckRefs truck;
  SortingMachineRefs sortingMachine;
  std::array<ShredderRefs, 4> shredders;
  StorageAreaRefs storageArea;
  DispatchBayRefs dispatchBay;
  RestCornerRefs restCorner;
  HireDeskRefs hireDesk;
  PalletTrolleyRefs palletTrolley;
  engine::SceneObject* spawnPoint = nullptr;
  std::map<std::string, engine::SceneObject*> views;  // by view name
};

// The hall under a root "Warehouse", laid out by `layout`.
WarehouseRefs BuildWarehouse(engine::Scene& s, const WarehouseLayout& layout = ShippedWarehouseLayout());

// Colour of a material by its name in warehouse::kMaterials (the material table's colour;
// any other name gets steel).
engine::Vec4 MaterialColor(const std::string& material);

}  // namespace game
