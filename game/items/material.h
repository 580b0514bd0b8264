#pragma once
// The facts of each material that the code needs, in one constant table indexed by
// InventoryItemType: its name, the label it shows, raw or pressed and its other form, its
// sound, colour and icon. Per-material code reads a row instead of switching over the type;
// prices, weights and models are designer data and come from the item catalog.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/core/math.h"
#include "game/items/inventory_item.h"
#include "game/presentation/icons.h"
#include "game/presentation/sound_name.h"

namespace Quillmoor {

inline constexpr int kMaterialCount = 8;

struct MaterialInfo {
  InventoryItemType type;
  // The member name: log and label text ("Paper", "PressedMetal"), and the material's key in
  // the data files and the saved keys.
  const char* name;
  // The kind an item of this material labels as while aimed at; pressed bales carry none.
  std::optional<ItemsType> label;
  bool pressed;
  // The pressed form of a raw material, the raw form of a pressed one.
  InventoryItemType otherForm;
  // Played when a unit is picked: the material's own pick sound for loose trash, the plain
  // pick-up for a bale.
  SoundName pickSound;
  // Bars, swatches, baskets, shredder bands and bales.
  engine::Vec4 color;
  // The icon tint on dark panels: the colour lifted so the icon reads.
  engine::Vec4 iconTint;
  std::string_view icon;  // id of the vector icon drawn in code
};

namespace material_detail {

constexpr engine::Vec4 kPaperColor{0.86f, 0.8f, 0.62f, 1.f};
constexpr engine::Vec4 kPlasticColor{0.3f, 0.56f, 0.84f, 1.f};
constexpr engine::Vec4 kWoodColor{0.6f, 0.42f, 0.25f, 1.f};
constexpr engine::Vec4 kMetalColor{0.6f, 0.63f, 0.68f, 1.f};
constexpr engine::Vec4 kPaperTint{0.93f, 0.88f, 0.74f, 1.f};
constexpr engine::Vec4 kPlasticTint{0.4f, 0.72f, 1.f, 1.f};
constexpr engine::Vec4 kWoodTint{0.78f, 0.55f, 0.32f, 1.f};
constexpr engine::Vec4 kMetalTint{0.76f, 0.79f, 0.84f, 1.f};

using T = InventoryItemType;

inline constexpr std::array<MaterialInfo, kMaterialCount> kTable{{
    {.type = T::Paper,
     .name = "Paper",
     .label = ItemsType::Paper,
     .pressed = false,
     .otherForm = T::PressedPaper,
     .pickSound = SoundName::PaperPick,
     .color = kPaperColor,
     .iconTint = kPaperTint,
     .icon = game::icons::kPaper},
    {.type = T::Plastic,
     .name = "Plastic",
     .label = ItemsType::Plastic,
     .pressed = false,
     .otherForm = T::PressedPlastic,
     .pickSound = SoundName::PlasticPick,
     .color = kPlasticColor,
     .iconTint = kPlasticTint,
     .icon = game::icons::kPlastic},
    {.type = T::Wood,
     .name = "Wood",
     .label = ItemsType::Wood,
     .pressed = false,
     .otherForm = T::PressedWood,
     .pickSound = SoundName::WoodPick,
     .color = kWoodColor,
     .iconTint = kWoodTint,
     .icon = game::icons::kWood},
    {.type = T::Metal,
     .name = "Metal",
     .label = ItemsType::Metal,
     .pressed = false,
     .otherForm = T::PressedMetal,
     .pickSound = SoundName::MetalPick,
     .color = kMetalColor,
     .iconTint = kMetalTint,
     .icon = game::icons::kMetal},
    {.type = T::PressedPaper,
     .name = "PressedPaper",
     .label = std::nullopt,
     .pressed = true,
     .otherForm = T::Paper,
     .pickSound = SoundName::PickupItem,
     .color = kPaperColor,
     .iconTint = kPaperTint,
     .icon = game::icons::kBales},
    {.type = T::PressedMetal,
     .name = "PressedMetal",
     .label = std::nullopt,
     .pressed = true,
     .otherForm = T::Metal,
     .pickSound = SoundName::PickupItem,
     .color = kMetalColor,
     .iconTint = kMetalTint,
     .icon = game::icons::kBales},
    {.type = T::PressedPlastic,
     .name = "PressedPlastic",
     .label = std::nullopt,
     .pressed = true,
     .otherForm = T::Plastic,
     .pickSound = SoundName::PickupItem,
     .color = kPlasticColor,
     .iconTint = kPlasticTint,
     .icon = game::icons::kBales},
    {.type = T::PressedWood,
     .name = "PressedWood",
     .label = std::nullopt,
     .pressed = true,
     .otherForm = T::Wood,
     .pickSound = SoundName::PickupItem,
     .color = kWoodColor,
     .iconTint = kWoodTint,
     .icon = game::icons::kBales},
}};

constexpr bool RowsFollowTheEnum() {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<size_t>(kTable[i].type) != i) return false;
  return true;
}
static_assert(RowsFollowTheEnum(), "the material table is indexed by InventoryItemType");

}  // namespace material_detail

// Every row, in InventoryItemType order.
constexpr const std::array<MaterialInfo, kMaterialCount>& Materials() {
  return material_detail::kTable;
}

constexpr bool IsMaterial(InventoryItemType type) {
  return static_cast<int>(type) >= 0 && static_cast<int>(type) < kMaterialCount;
}

// `type` must be one of the enum's members (IsMaterial).
constexpr const MaterialInfo& Material(InventoryItemType type) {
  return material_detail::kTable[static_cast<size_t>(type)];
}

constexpr bool IsRaw(InventoryItemType type) {
  return !Material(type).pressed;
}
constexpr bool IsPressed(InventoryItemType type) {
  return Material(type).pressed;
}
// A pressed material is its own pressed form; a raw one is its own raw form.
constexpr InventoryItemType PressedFormOf(InventoryItemType type) {
  return IsPressed(type) ? type : Material(type).otherForm;
}
constexpr InventoryItemType RawFormOf(InventoryItemType type) {
  return IsRaw(type) ? type : Material(type).otherForm;
}

// The four raw materials in the order of the warehouse's baskets and shredders, the deal
// cards' bar and legend.
inline constexpr std::array<InventoryItemType, 4> kRawMaterials = {
    InventoryItemType::Paper, InventoryItemType::Plastic, InventoryItemType::Metal, InventoryItemType::Wood};
constexpr const std::array<InventoryItemType, 4>& RawMaterials() {
  return kRawMaterials;
}

// The row whose name is exactly `name` (case-sensitive); none for any other text.
constexpr const MaterialInfo* MaterialNamed(std::string_view name) {
  for (const MaterialInfo& m : material_detail::kTable)
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace Quillmoor
