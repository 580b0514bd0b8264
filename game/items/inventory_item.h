#pragma once
// Material types, the item-kind labels and the per-material data asset.
#include <string>
#include <vector>

#include "engine/core/template.h"

namespace Quillmoor {

enum class InventoryItemType : int {
  Paper = 0,
  Plastic = 1,
  Wood = 2,
  Metal = 3,
  PressedPaper = 4,
  PressedMetal = 5,
  PressedPlastic = 6,
  PressedWood = 7,
};

// Member name as shown in log and label text ("Paper", "PressedMetal").
const char* ToString(InventoryItemType type);

// Labels an interactable object; the member name is the label text.
enum class ItemsType : int {
  Paper = 0,
  Metal = 1,
  Wood = 2,
  Plastic = 3,
  Machine = 4,
  SortingBox = 5,
  Computer = 6,
};

const char* ToString(ItemsType type);

// One per material type, shared by everything that refers to it.
struct InventoryItem {
  Quillmoor::InventoryItemType InventoryItemType = Quillmoor::InventoryItemType::Paper;
  std::string itemName;
  float price = 0.f;        // sale value of one unit
  float retailPrice = 0.f;  // purchase value of one unit inside a deal offer
  float weight = 0.f;       // kg per unit
  std::string itemSprite;   // icon id
  engine::Template prefab;
  std::vector<engine::Template> prefabOfVariants;
};

}  // namespace Quillmoor
