/*
 * Answers questions about the inventories an AreaDetector finds: each call runs the detection
 * itself, then returns, sums or filters the result, keeping nothing between calls.
 */
#include "game/flow/inventory_detector.h"

#include "game/flow/area_detector.h"

namespace Quillmoor {

std::optional<std::vector<Inventory*>> InventoryDetector::GetAllInventories(
    const AreaDetector* areaDetector) {
  if (!areaDetector) return std::nullopt;
  return areaDetector->DetectObjectOfType<Inventory>();
}

// Three inventories holding 3, none and 5 of the type give 8.
int InventoryDetector::GetAmountOfItemByType(InventoryItemType type, const AreaDetector* areaDetector) {
  if (!areaDetector) return 0;
  int amount = 0;
  for (const Inventory* inventory : areaDetector->DetectObjectOfType<Inventory>())
    if (const Inventory::InventoryEntry* entry = inventory->GetItemEntryByType(type))
      amount += entry->quantity;
  return amount;
}

// An empty vector means the detector found no match, while nullopt means there was no detector to
// ask.
std::optional<std::vector<Inventory*>> InventoryDetector::GetAllInventoriesHavingType(
    InventoryItemType type, const AreaDetector* areaDetector) {
  if (!areaDetector) return std::nullopt;
  std::vector<Inventory*> having;
  for (Inventory* inventory : areaDetector->DetectObjectOfType<Inventory>())
    if (inventory->GetItemEntryByType(type)) having.push_back(inventory);
  return having;
}

}  // namespace Quillmoor
