#pragma once
// The run's material data assets: assets/data/items.json, loaded once on first use, with
// each raw material's trash templates attached as its `prefabOfVariants`. Everything that
// refers to an InventoryItem (inventory entries, deals, the level's spawner) points into
// this one catalog, which lives for the whole run.
#include "game/data/item_catalog.h"

namespace game {

// Loads on first call. The game refuses to start when items.json cannot be used
// (LoadShippedData); without that check, the file's error is logged and a catalog with the
// types set, no prices, and every trash template of each raw material as its variants
// stands in.
const ItemCatalog& GameItemCatalog();
// The catalog's asset of `type`.
const Quillmoor::InventoryItem& GameItem(Quillmoor::InventoryItemType type);

}  // namespace game
