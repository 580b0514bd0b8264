#include "game/scenes/game_items.h"

#include "engine/core/log.h"
#include "game/scenes/trash_templates.h"

#ifndef SORTYARD_ASSET_DIR
#define SORTYARD_ASSET_DIR "assets"
#endif

namespace game {

namespace {

ItemCatalog Load() {
  const std::string path = std::string(SORTYARD_ASSET_DIR) + "/data/items.json";
  ItemCatalogResult result = LoadItemCatalog(path);
  ItemCatalog catalog;
  if (result.catalog) {
    catalog = std::move(*result.catalog);
  } else {
    engine::Log::Error("Item data not loaded: " + result.error);
    for (int i = 0; i < 8; ++i) {
      auto type = static_cast<Quillmoor::InventoryItemType>(i);
      catalog.items[static_cast<size_t>(i)].InventoryItemType = type;
      catalog.items[static_cast<size_t>(i)].itemName = Quillmoor::ToString(type);
    }
  }
  AttachTrashVariants(catalog);
  return catalog;
}

}  // namespace

const ItemCatalog& GameItemCatalog() {
  static const ItemCatalog catalog = Load();
  return catalog;
}

const Quillmoor::InventoryItem& GameItem(Quillmoor::InventoryItemType type) {
  return GameItemCatalog().Get(type);
}

}  // namespace game
