#include "game/scenes/game_items.h"

#include "engine/core/log.h"
#include "game/data/data_files.h"
#include "game/scenes/trash_templates.h"

namespace game {

namespace {

ItemCatalog Load() {
  ItemCatalog catalog;
  if (const ItemCatalogResult& r = ShippedItemCatalog(); r.catalog) {
    catalog = *r.catalog;
  } else {
    engine::Log::Error(r.error);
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
