#pragma once
// The material data assets, loaded from assets/data/items.json. The loader checks every
// field and names file, field and reason when something is wrong.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/items/inventory_item.h"

namespace game {

struct ItemCatalog {
  // Indexed by InventoryItemType.
  std::array<Quillmoor::InventoryItem, 8> items;
  // Template names of each type's model variants, resolved by the scene builders.
  std::array<std::vector<std::string>, 8> modelNames;

  const Quillmoor::InventoryItem& Get(Quillmoor::InventoryItemType t) const {
    return items[static_cast<size_t>(t)];
  }
};

struct ItemCatalogResult {
  std::optional<ItemCatalog> catalog;
  std::string error;  // "file: field: reason" when catalog is empty
};

ItemCatalogResult LoadItemCatalog(const std::string& path);
ItemCatalogResult ParseItemCatalog(const std::string& jsonText, const std::string& fileName);

}  // namespace game
