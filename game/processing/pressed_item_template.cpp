/*
 * Makes the template of a pressed bale in two stages. The outer function fixes the type and the
 * name once; the build lambda then runs for each bale and adds the block, the physics and the
 * gameplay components. The outline and the inventory are made first because PressedItem and the
 * save component are handed pointers to them.
 */
#include "game/processing/pressed_item_template.h"

#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "game/core/data_save_manager.h"
#include "game/items/inventory.h"
#include "game/items/material.h"
#include "game/player/interactable_item_description.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "game/processing/conveyer_belt.h"
#include "game/processing/pressed_item.h"
#include "game/processing/shredder_kind.h"

namespace game {

using engine::SceneObject;
namespace meshes = engine::meshes;

namespace {

// Saved games number the pressed types in their own order.
SavableItemType SavableTypeOf(Quillmoor::InventoryItemType pressed) {
  // PressedPaper has no case of its own: it shares the default with every type not listed, so the
  // caller passes a type already in its pressed form.
  switch (pressed) {
    case Quillmoor::InventoryItemType::PressedPlastic: return SavableItemType::PressedPlastic;
    case Quillmoor::InventoryItemType::PressedMetal: return SavableItemType::PressedMetal;
    case Quillmoor::InventoryItemType::PressedWood: return SavableItemType::PressedWood;
    default: return SavableItemType::PressedPaper;
  }
}

}  // namespace

engine::Template PressedItemTemplate(const Quillmoor::InventoryItem* item) {
  // Without an item the result is still a whole bale: pressed paper, with an inventory entry of
  // quantity 0.
  const Quillmoor::InventoryItemType type = item ? item->InventoryItemType : Quillmoor::InventoryItemType::PressedPaper;
  const Quillmoor::MaterialInfo& m = Quillmoor::Material(Quillmoor::PressedFormOf(type));
  engine::Template t;
  t.name = std::string("Bale_") + Quillmoor::Material(m.otherForm).name;
  // The name is copied into the lambda because `t` is a local. `item` is captured as a bare
  // pointer, so the asset must outlive the template.
  t.build = [item, type, name = t.name](engine::Scene& s, engine::Node* parent) {
    const Quillmoor::MaterialInfo& mat = Quillmoor::Material(Quillmoor::PressedFormOf(type));
    // The straps add 0.02 to the block's width and height, so they stand 0.01 proud on each side
    // instead of sharing its faces.
    const engine::Vec3 size{0.6f, 0.45f, 0.5f};
    SceneObject* bale = kit::Prop(
        s, name, nullptr,
        {{"Block", meshes::RoundedBox(size, 0.05f), mat.color, {0.f, 0.f, 0.f}},
         {"StrapA", meshes::Box({size.x + 0.02f, size.y + 0.02f, 0.04f}), palette::kCharcoal, {0.f, 0.f, -0.13f}},
         {"StrapB", meshes::Box({size.x + 0.02f, size.y + 0.02f, 0.04f}), palette::kCharcoal, {0.f, 0.f, 0.13f}}});
    if (parent) bale->node().SetParent(parent, false);
    bale->SetLayer(engine::LayerMask::NameToLayer("Item"));
    auto* body = bale->AddComponent<engine::Rigidbody>();
    body->SetMass(5.f);
    bale->AddComponent<engine::BoxCollider>()->SetSize(size);
    auto* outline = bale->AddComponent<engine::Outline>();
    outline->SetEnabled(false);
    auto* description = bale->AddComponent<InteractableItemDescription>();
    description->itemName = item && !item->itemName.empty() ? item->itemName : mat.name;
    // The label comes from the raw form's row, not the pressed one; a raw form without a label
    // counts as Paper.
    description->itemType = Quillmoor::Material(mat.otherForm).label.value_or(Quillmoor::ItemsType::Paper);
    auto* inventory = bale->AddComponent<Quillmoor::Inventory>();
    inventory->items.push_back({item, item ? 1 : 0});
    inventory->maxQuantity = 1;
    bale->AddComponent<Quillmoor::ConveyerBeltItem>()->beltType = Quillmoor::ShredderOf(type).belt;
    auto* pressed = bale->AddComponent<Quillmoor::PressedItem>();
    pressed->outline = outline;
    pressed->isPressedPaper = mat.type == Quillmoor::InventoryItemType::PressedPaper;
    auto* saved = bale->AddComponent<::SaveSpawnedObject>();
    saved->type = SavableTypeOf(mat.type);
    saved->inventory = inventory;
    return bale;
  };
  return t;
}

}  // namespace game
