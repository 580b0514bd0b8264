#pragma once
// The save manager of the "Gameplay" scene: the hall's placed inventories under their stable
// ids, the savable loose objects' templates, and the hall's volume as the area whose loose
// objects are kept; and the books that check where the material went.
#include "engine/core/scene.h"
#include "game/scenes/warehouse_scene.h"

class DataSaveManager;
class MaterialLedger;

namespace game {

// "DataSaveManager", with its "SaveArea" covering the hall from floor to roof.
DataSaveManager* BuildDataSaveManager(engine::Scene& s, const WarehouseRefs& hall);

// "MaterialLedger": the books, with a term for every place material lies in the scene.
MaterialLedger* BuildMaterialLedger(engine::Scene& s, const WarehouseRefs& hall);

}  // namespace game
