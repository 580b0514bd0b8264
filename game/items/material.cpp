#include "game/items/material.h"

#include <iterator>

namespace Quillmoor {

namespace {
// Indexed by ItemsType: the member name is the label text.
constexpr const char* kItemsTypeNames[] = {"Paper",   "Metal",      "Wood",    "Plastic",
                                           "Machine", "SortingBox", "Computer"};
}  // namespace

const char* ToString(InventoryItemType t) {
  return IsMaterial(t) ? Material(t).name : "Unknown";
}

const char* ToString(ItemsType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < static_cast<int>(std::size(kItemsTypeNames)) ? kItemsTypeNames[i] : "Unknown";
}

}  // namespace Quillmoor
