#pragma once
// Inventory: counted entries of material with one capacity for the whole inventory. The entry
// list is designer-set and doubles as the set of accepted types.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/items/inventory_item.h"

namespace Quillmoor {

class Inventory : public engine::Behaviour {
 public:
  struct InventoryEntry {
    const InventoryItem* item = nullptr;
    int quantity = 0;
  };

  std::vector<InventoryEntry> items;
  int maxQuantity = 0;
  engine::Event<> onAddItem;
  engine::Event<> onRemoveItem;

  InventoryEntry* GetItemEntryByType(InventoryItemType itemType);
  const InventoryEntry* GetItemEntryByType(InventoryItemType itemType) const;
  int GetTotalQuantity() const;
  bool IsEmpty() const { return GetTotalQuantity() == 0; }
  bool IsFull() const { return GetTotalQuantity() >= maxQuantity; }
  // Non-finite for a capacity of 0.
  float FillPercentage() const;
  // All or nothing; `price` is accepted for the callers' sake and not used.
  bool AddItem(InventoryItemType itemType, int quantity, float price = 0.f);
  bool RemoveItem(InventoryItemType itemType, int quantity, float price = 0.f);
  // Zeroes every entry without events.
  void ResetInventory();
  float TotalInventoryPrice() const;

  const char* TypeName() const override { return "Inventory"; }
};

// Moves or copies whole inventories.
class ExchangeInventory : public engine::Behaviour {
 public:
  // Adds every source entry to the destination, then zeroes the source entry whether or not
  // the destination took it (refused quantities are lost).
  static void Exchange(Inventory& fromInventory, Inventory& toInventory);
  // Adds every source entry to the destination; the source keeps its quantities.
  static void Copy(const Inventory& fromInventory, Inventory& toInventory);
};

}  // namespace Quillmoor
