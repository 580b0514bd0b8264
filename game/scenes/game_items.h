#pragma once
// The run's material data assets: assets/data/items.json, loaded once on first use, with
// each raw material's trash templates attached as its `prefabOfVariants`. Everything that
// refers to an InventoryItem (inventory entries, deals, the level's spawner) points into
// this one catalog, which lives for the whole run.
#include "game/data/item_catalog.h"

namespace game {

// Loads on first call. A file that cannot be read or is invalid is logged (file, field,
// reason) and leaves a catalog with the types set, no prices, and every trash template of
// each raw material as its variants, so the game still runs.
const ItemCatalog& GameItemCatalog();
// The catalog's asset of `type`.
const Quillmoor::InventoryItem& GameItem(Quillmoor::InventoryItemType type);

}  // namespace game
