#pragma once
// What ties a raw material to its shredder: the interaction type a carried box of it has (only
// the intake of that type takes it) and the type of the shredder's belt. One row per raw
// material, indexed by InventoryItemType.
#include <array>

#include "game/items/material.h"
#include "game/player/interaction_with.h"
#include "game/processing/conveyer_belt.h"

namespace Quillmoor {

struct ShredderKind {
  InventoryItemType material;
  InteractionWith interaction;
  ConveyerBeltType belt;
};

inline constexpr std::array<ShredderKind, 4> kShredderKinds{{
    {InventoryItemType::Paper, InteractionWith::PaperShreddingMachine, ConveyerBeltType::PaperShredder},
    {InventoryItemType::Plastic, InteractionWith::PlasticShreddingMachine, ConveyerBeltType::PlasticShredder},
    {InventoryItemType::Wood, InteractionWith::WoodShreddingMachine, ConveyerBeltType::WoodShredder},
    {InventoryItemType::Metal, InteractionWith::MetalShreddingMachine, ConveyerBeltType::MetalShredder},
}};

constexpr bool ShredderKindsFollowTheEnum() {
  for (size_t i = 0; i < kShredderKinds.size(); ++i)
    if (static_cast<size_t>(kShredderKinds[i].material) != i) return false;
  return true;
}
static_assert(ShredderKindsFollowTheEnum(), "the shredder rows are indexed by the raw InventoryItemType");

// The shredder of a material; a pressed material goes with the shredder of its raw form.
constexpr const ShredderKind& ShredderOf(InventoryItemType type) {
  return kShredderKinds[static_cast<size_t>(RawFormOf(type))];
}

}  // namespace Quillmoor
