/*
 * Keeps the counts within one shared capacity. AddItem and RemoveItem find the entry, refuse a
 * negative quantity, check the limit, and only then change the count and fire their event, so a
 * refusal leaves everything as it was. Exchange and Copy go through AddItem, so the destination's
 * capacity and events apply entry by entry.
 */
#include "game/items/inventory.h"

#include <limits>
#include <string>

#include "engine/core/log.h"

namespace Quillmoor {

namespace {
// A negative count would push quantities below zero or past the capacity.
bool RefuseNegative(InventoryItemType type, int quantity) {
  engine::Log::Warning("Refused a negative quantity (" + std::to_string(quantity) + ") of " + ToString(type) + ".");
  return false;
}
}  // namespace

// The first entry of a type wins. The pointer leads into items and is good only until that list
// changes.
Inventory::InventoryEntry* Inventory::GetItemEntryByType(InventoryItemType itemType) {
  for (auto& e : items) {
    // An entry without its asset is a designer slip; it matches nothing.
    if (e.item && e.item->InventoryItemType == itemType) return &e;
  }
  return nullptr;
}

const Inventory::InventoryEntry* Inventory::GetItemEntryByType(InventoryItemType itemType) const {
  return const_cast<Inventory*>(this)->GetItemEntryByType(itemType);
}

// Counts entries without an asset too: they take up capacity, although TotalInventoryPrice skips
// them.
int Inventory::GetTotalQuantity() const {
  int total = 0;
  for (auto& e : items) total += e.quantity;
  return total;
}

float Inventory::FillPercentage() const {
  // With no capacity an empty inventory gives NaN and a filled one infinity, so callers must
  // expect both.
  if (maxQuantity == 0) {
    int total = GetTotalQuantity();
    return total == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(GetTotalQuantity()) / static_cast<float>(maxQuantity);
}

bool Inventory::AddItem(InventoryItemType itemType, int quantity, float) {
  InventoryEntry* entry = GetItemEntryByType(itemType);
  if (!entry) {
    engine::Log::Error("Item not found in inventory!");
    return false;
  }
  if (quantity < 0) return RefuseNegative(itemType, quantity);
  // 64-bit sum: a huge quantity must be refused, not wrap around into a "fit".
  if (static_cast<long long>(GetTotalQuantity()) + quantity <= maxQuantity) {
    entry->quantity += quantity;
    onAddItem.Invoke();
    return true;
  }
  engine::Log::Info("Cannot add " + std::to_string(quantity) + " " + ToString(itemType) +
                    "(s). Reached maximum limit of " + std::to_string(maxQuantity) + " for the entire inventory.");
  return false;
}

bool Inventory::RemoveItem(InventoryItemType itemType, int quantity, float) {
  InventoryEntry* entry = GetItemEntryByType(itemType);
  if (!entry) {
    engine::Log::Error("Item not found in inventory!");
    return false;
  }
  if (quantity < 0) return RefuseNegative(itemType, quantity);
  // Checked against this entry alone, not the total: 3 held and 4 asked for leaves the 3
  // untouched.
  if (entry->quantity >= quantity) {
    entry->quantity -= quantity;
    onRemoveItem.Invoke();
    return true;
  }
  engine::Log::Info("Not enough quantity to remove.");
  return false;
}

void Inventory::ResetInventory() {
  for (auto& e : items) e.quantity = 0;
}

float Inventory::TotalInventoryPrice() const {
  float total = 0.f;
  for (auto& e : items) {
    if (e.item) total += e.item->price * static_cast<float>(e.quantity);
  }
  return total;
}

void ExchangeInventory::Exchange(Inventory& from, Inventory& to) {
  for (auto& e : from.items) {
    if (!e.item) continue;
    // Entries are offered in list order: with room for 10, a first entry of 6 goes over and a
    // second of 5 is refused.
    to.AddItem(e.item->InventoryItemType, e.quantity);
    // Set directly, so the source fires no onRemoveItem.
    e.quantity = 0;
  }
}

void ExchangeInventory::Copy(const Inventory& from, Inventory& to) {
  // Snapshot first: copying an inventory into itself must add what it held at the start.
  std::vector<Inventory::InventoryEntry> entries = from.items;
  for (auto& e : entries) {
    if (e.item) to.AddItem(e.item->InventoryItemType, e.quantity);
  }
}

}  // namespace Quillmoor
