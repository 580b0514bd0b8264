#pragma once
// Deals: a load of mixed trash described by item counts and material weights, and the
// splitting utility that generates them.
#include <array>

#include "game/items/inventory_item.h"

class ValueCalculator {
 public:
  // The first four are also the material indexes of every weight array.
  enum class ItemName : int { Paper = 0, Plastic = 1, Wood = 2, Metal = 3, Any = 4 };

  // Uniform in [min, max]; with needVito, only the lower (isNearMin) or upper half.
  static float CalculateBracketRandomValue(float minValue, float maxValue, bool needVito, bool isNearMin);
  // Splits totalValue over the four materials: about a quarter each for Any, otherwise 40-60 %
  // for the named material and random shares of the rest for the others.
  static std::array<float, 4> CalculateEachItemsValue(ItemName itemName, float totalValue);
};

using ItemName = ValueCalculator::ItemName;

namespace Quillmoor {

struct Deal {
  // The most items one deal can hold. Every item of a deal must go home bagged in the client
  // truck's load area (its cab refuses to leave before), ten to a bag, and that load area
  // (2.1 x 1.4 x 4.6 m) holds at most 3 x 2 x 8 bags of 0.56 x 0.62 x 0.54 m: 480 items. The
  // scenes check this against the truck and the bag; a saved count above it is damage.
  static constexpr int kMaxItems = 480;

  int totalPapers = 0;
  int totalMetals = 0;
  int totalPlastics = 0;
  int totalWoods = 0;
  float paperWeight = 0.f;
  float plasticWeight = 0.f;
  float woodWeight = 0.f;
  float metalWeight = 0.f;
  const InventoryItem* paper = nullptr;
  const InventoryItem* plastic = nullptr;
  const InventoryItem* wood = nullptr;
  const InventoryItem* metal = nullptr;
  float totalWeight = 0.f;

  Deal() = default;
  Deal(const InventoryItem* paper, const InventoryItem* plastic, const InventoryItem* wood, const InventoryItem* metal)
      : paper(paper), plastic(plastic), wood(wood), metal(metal) {}

  // Counts only: no weights, no item descriptions (a deal as saved for a visit).
  static Deal OfCounts(int papers, int metals, int plastics, int woods) {
    Deal d;
    d.totalPapers = papers;
    d.totalMetals = metals;
    d.totalPlastics = plastics;
    d.totalWoods = woods;
    return d;
  }

  void GenerateRandom(float totalWeight, ItemName itemName);
  int totalItems() const { return totalPapers + totalMetals + totalPlastics + totalWoods; }
  // The fields of one raw material; a pressed type reads as its raw form.
  int& Count(InventoryItemType type);
  int Count(InventoryItemType type) const;
  float Weight(InventoryItemType type) const;
  const InventoryItem* Item(InventoryItemType type) const;
  // Share of totalWeight as a fraction rounded to whole percent, halves to even.
  float Percentage(InventoryItemType type) const { return Percentage(Weight(type)); }
  float PaperPercentage() const { return Percentage(paperWeight); }
  float MetalPercentage() const { return Percentage(metalWeight); }
  float PlasticPercentage() const { return Percentage(plasticWeight); }
  float WoodPercentage() const { return Percentage(woodWeight); }
  // Zeroes the counts of this record only.
  void ResetCounts() { totalPapers = totalMetals = totalPlastics = totalWoods = 0; }
  // The deal is done (brought home or dispatched): zeroes the counts of this record and of
  // the game manager's deal in flight. Weights and item descriptions stay.
  void ResetDeal();

 private:
  float Percentage(float weight) const;
};

}  // namespace Quillmoor
