#include "game/scenes/game_items.h"

#include "game/data/data_files.h"
#include "game/scenes/trash_templates.h"

namespace game {

namespace {

ItemCatalog Load() {
  ItemCatalog catalog;
  if (const ItemCatalog* shipped = ShippedItemCatalog()) {
    catalog = *shipped;
  } else {  // the loader has logged why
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
