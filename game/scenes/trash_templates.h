#pragma once
// The trash of the client sites and the trash bag, as object templates composed of the
// engine's procedural meshes, and the player's trash picking set-up.
//
// Every trash template makes a root object on the "Item" layer carrying the material's
// TrashableItem subclass (Paper, Plastic, Metal, Wood) with its type and pick sound, a
// Rigidbody and one collider on the root (so the body has a shape), an Outline on the root
// that blinks while the item waits to be found, and the visible model in the child "model".
// The templates' names are the model names of assets/data/items.json:
//   Paper:   "CrumpledPaper", "Newspaper", "CardboardPiece"
//   Plastic: "PlasticBottle", "PlasticJug", "PlasticCup"
//   Wood:    "WoodPlank", "WoodCrate", "WoodLog"
//   Metal:   "MetalCan", "MetalPipe", "MetalSheet"
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "game/data/item_catalog.h"
#include "game/items/inventory_item.h"

namespace Quillmoor {
class PlayerTrashPickController;
}

namespace game {

inline constexpr const char* kTrashBagTemplate = "TrashBag";
inline constexpr int kTrashBagCapacity = 10;
inline constexpr float kTrashBagMass = 3.f;  // kg
inline constexpr engine::Vec3 kTrashBagSize{0.56f, 0.62f, 0.54f};  // its collider, m
// The invisible bag under filling hangs here, in front of and below the eyes, so a made bag
// drops just in front of the player.
inline constexpr engine::Vec3 kTrashBagHolderOffset{0.f, -0.35f, -1.f};

// Every trash template name, grouped by material in the order above.
const std::vector<std::string>& TrashTemplateNames();
// One trash template by name; an empty template for an unknown name.
engine::Template TrashTemplate(const std::string& name);
// The trash templates of a raw material; none for the pressed materials.
std::vector<engine::Template> TrashVariants(Quillmoor::InventoryItemType type);
// Fills each raw material's `prefabOfVariants` from its model names. Names without a trash
// template are warned about and skipped; a raw material left without any gets all of its
// templates.
void AttachTrashVariants(ItemCatalog& catalog);

// "TrashBag": a TrashBag on the "Item" layer with an Inventory listing the four raw
// materials of `catalog` (capacity 10), a dark green sack with a knot as "trashBagModel",
// an outline, a ~3 kg body and a collider. `catalog` must outlive the bags (the run's
// catalog does).
engine::Template TrashBagTemplate(const ItemCatalog& catalog);
// The same, over the run's catalog.
engine::Template TrashBagTemplate();

// Puts the trash picker on the player: a PlayerTrashPickController with the bag template
// and its holder "TrashBagHolder" under `camera`, and the scene's "JumpController". The
// gauge is connected by BuildBagGaugeHud.
Quillmoor::PlayerTrashPickController* AddTrashPicking(engine::Scene& s, engine::SceneObject* player,
                                                      engine::SceneObject* camera);

}  // namespace game
