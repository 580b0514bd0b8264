#pragma once
// The save manager of the "Gameplay" scene: the hall's placed inventories under their stable
// ids, the savable loose objects' templates, and the hall's volume as the area whose loose
// objects are kept.
#include "engine/core/scene.h"
#include "game/scenes/warehouse_scene.h"

class DataSaveManager;

namespace game {

// "DataSaveManager", with its "SaveArea" covering the hall from floor to roof.
DataSaveManager* BuildDataSaveManager(engine::Scene& s, const WarehouseRefs& hall);

}  // namespace game
