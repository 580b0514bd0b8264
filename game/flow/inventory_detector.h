#pragma once
// InventoryDetector: inventory queries over what an AreaDetector finds. Used only through its
// static operations. A missing detector (nullptr) gives "none" (nullopt) or 0. Each inventory
// is reported once, however many collision shapes its object has in the box.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "game/items/inventory.h"
#include "game/items/inventory_item.h"

namespace Quillmoor {

class AreaDetector;

class InventoryDetector : public engine::Behaviour {
 public:
  static std::optional<std::vector<Inventory*>> GetAllInventories(const AreaDetector* areaDetector);
  // The summed quantity of the `type` entries of the inventories inside; inventories without
  // such an entry add nothing.
  static int GetAmountOfItemByType(InventoryItemType type, const AreaDetector* areaDetector);
  // The inventories inside that have an entry of `type`, whatever its quantity (0 included).
  static std::optional<std::vector<Inventory*>> GetAllInventoriesHavingType(InventoryItemType type,
                                                                            const AreaDetector* areaDetector);

  const char* TypeName() const override { return "InventoryDetector"; }
};

}  // namespace Quillmoor
