#pragma once
// The bale a shredder makes: a strapped block of its pressed material, "Bale_<material>",
// carried like a bag, riding its shredder's belt, holding one unit of the pressed type.
#include "engine/core/template.h"
#include "game/items/inventory_item.h"

namespace game {

// `item` is the pressed material's data asset (its type decides colour, belt and count).
engine::Template PressedItemTemplate(const Quillmoor::InventoryItem* item);

}  // namespace game
