#pragma once
// The raw-material descriptions the cleaning level spawns its trash from: Paper, Metal,
// Plastic and Wood, read once per run from assets/data/items.json. Each model variant named
// there is, for now, a stand-in piece of trash (a small solid in the material's colour that
// carries the material's TrashableItem), until the real trash templates replace them.
#include <string>

#include "engine/core/math.h"
#include "engine/core/template.h"
#include "game/items/inventory_item.h"

namespace game {

// The material's colour in the HUD bars and on its stand-in trash.
engine::Vec4 MaterialColor(Quillmoor::InventoryItemType type);

// The description of a raw material (Paper, Metal, Plastic or Wood; anything else gives
// Paper's). Lives for the whole run, so components may keep the pointer.
const Quillmoor::InventoryItem& LevelItem(Quillmoor::InventoryItemType type);

// A stand-in piece of trash of `type`: one of three shapes by `variant`, on the "Item" layer,
// with a dynamic body so it drops onto the ground from where it is created.
engine::Template StandInTrashTemplate(Quillmoor::InventoryItemType type, const std::string& modelName,
                                      int variant);

}  // namespace game
