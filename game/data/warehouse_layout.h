#pragma once
// Where the hall's machines and props stand, loaded from assets/data/warehouse.json. Each
// placement is {"position": [x, y, z], "yaw": degrees}; a view is
// {"position": [x, y, z], "lookAt": [x, y, z]} (where the player's feet stand and the point
// the eye faces). Positions are in the hall's space (origin at the floor's centre, the big door
// in the +z wall) except where a field says otherwise. The built-in values are the shipped
// layout, so a hall still stands when the file cannot be used.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/placement.h"

namespace game {

namespace warehouse {
// The hall's own size: geometry, not layout (the layout must stand inside it).
inline constexpr float kWidth = 40.f;  // x
inline constexpr float kDepth = 30.f;  // z
inline constexpr float kHeight = 9.f;
inline constexpr float kDoorWidth = 12.f;  // the big door in the front (+z) wall
inline constexpr float kDoorHeight = 6.f;
inline constexpr float kDoorCenterX = 9.f;
}  // namespace warehouse

// The fixed views of the hall, by name.
inline constexpr std::string_view kHallViews[] = {"corner", "machines", "door", "shredder", "storage"};

struct WarehouseLayout {
  Placement laptopDesk{{-4.f, 0.f, 5.f}, 0.f};
  Placement warehouseTruck{{11.5f, 0.f, 7.f}, 0.f};
  Placement sortingMachine{{-5.f, 0.f, -6.f}, 0.f};
  // In the sorting machine's space, in basket (material) order.
  std::array<Placement, 4> baskets{{{{-1.8f, 0.f, 1.35f}, 0.f},
                                    {{0.f, 0.f, 1.35f}, 0.f},
                                    {{1.8f, 0.f, 1.35f}, 0.f},
                                    {{3.6f, 0.f, 1.35f}, 0.f}}};
  // Along the left wall, fronts towards the hall's centre, in material order.
  std::array<Placement, 4> shredders{{{{-17.2f, 0.f, -10.f}, 90.f},
                                      {{-17.2f, 0.f, -5.4f}, 90.f},
                                      {{-17.2f, 0.f, -0.8f}, 90.f},
                                      {{-17.2f, 0.f, 3.8f}, 90.f}}};
  Placement storageArea{{12.5f, 0.f, -9.6f}, 0.f};
  Placement dispatchBay{{5.8f, 0.f, 9.f}, 0.f};
  Placement restCorner{{-16.8f, 0.f, 11.6f}, 0.f};
  Placement bed{{-1.8f, 0.f, -0.6f}, 90.f};             // in the rest corner's space
  Placement resetSpawnPoint{{0.8f, 0.f, -0.6f}, 90.f};  // in the rest corner's space; a new day starts here
  Placement hireDesk{{-10.5f, 0.f, 7.5f}, 90.f};
  Placement palletTrolley{{2.5f, 0.f, 0.5f}, 35.f};
  // Where the player starts: just inside, by the laptop, looking down the hall.
  ViewPoint playerSpawn{{-1.5f, 0.f, 9.5f}, {-3.f, 1.6f, -6.f}};
  // The fixed views of the hall, one per name of kHallViews ("View_<name>"; --spawn view:<name>).
  std::map<std::string, ViewPoint> views{
      {"corner", {{-19.3f, 0.f, 14.3f}, {4.f, 0.4f, -9.f}}},
      {"machines", {{-8.f, 0.f, 1.5f}, {-12.f, 1.f, -9.f}}},
      {"door", {{3.f, 0.f, 13.5f}, {5.f, 1.2f, -10.f}}},
      {"shredder", {{-12.f, 0.f, -12.8f}, {-15.f, 0.7f, -10.f}}},
      {"storage", {{7.f, 0.f, -1.5f}, {12.5f, 0.6f, -10.f}}},
  };
};

struct WarehouseLayoutResult {
  std::optional<WarehouseLayout> layout;
  std::string error;  // "file: field: reason" when layout is empty
};

WarehouseLayoutResult LoadWarehouseLayout(const std::string& path);
WarehouseLayoutResult ParseWarehouseLayout(const std::string& jsonText, const std::string& fileName);

// warehouse.json from the data directory, loaded once (LoadShippedData checks it at start).
const WarehouseLayoutResult& ShippedWarehouseLayoutFile();
// Its layout; when the file cannot be used, the error is logged once and the built-in layout
// stands in (tests and tools; the game refuses to start).
const WarehouseLayout& ShippedWarehouseLayout();

}  // namespace game
