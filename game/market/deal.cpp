/*
 * Splits a load's weight at random over four materials and turns each share into a number of
 * items. GenerateRandom takes the split and writes weights and counts through a table of member
 * pointers, which the accessors share, so that a pressed type reaches its raw material's fields.
 * The item descriptions must be set before generating, because the counts divide by their weights.
 */
#include "game/market/deal.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/text/format.h"
#include "game/flow/game_manager.h"
#include "game/items/material.h"

float ValueCalculator::CalculateBracketRandomValue(float minValue, float maxValue, bool needVito, bool isNearMin) {
  if (needVito) {
    // For 10 to 20 the middle is 15, so the draw is from 10 to 15 near the minimum and from 15 to
    // 20 otherwise.
    float mid = (minValue + maxValue) * 0.5f;
    return isNearMin ? engine::Random::Range(minValue, mid) : engine::Random::Range(mid, maxValue);
  }
  return engine::Random::Range(minValue, maxValue);
}

std::array<float, 4> ValueCalculator::CalculateEachItemsValue(ItemName itemName, float totalValue) {
  std::array<float, 4> s{};
  if (itemName == ItemName::Any) {
    float sum = 0.f;
    for (int i = 0; i < 4; ++i) {
      s[i] = engine::Random::Range(0.2f, 0.3f);
      sum += s[i];
    }
    // Dividing by the sum makes the shares add up to 1: draws of 0.2, 0.2, 0.2 and 0.3 sum to 0.9
    // and become about 0.22, 0.22, 0.22 and 0.33.
    for (float& v : s) v /= sum;
  } else {
    // Any is 4, past the end of the array, so it has to be handled by the branch above.
    const int k = static_cast<int>(itemName);
    s[k] = engine::Random::Range(0.4f, 0.6f);
    float sum = 0.f;
    for (int i = 0; i < 4; ++i) {
      if (i == k) continue;
      s[i] = engine::Random::Range(0.2f, 0.3f);
      sum += s[i];
    }
    // The named share stays as drawn and the others divide what is left. With 0.5 named and draws
    // of 0.2, 0.25 and 0.3, the others become about 0.13, 0.17 and 0.2, and the total is 1 again.
    for (int i = 0; i < 4; ++i) {
      if (i != k) s[i] = (1.f - s[k]) * s[i] / sum;
    }
  }
  for (float& v : s) v *= totalValue;
  return s;
}

namespace Quillmoor {
namespace {

struct RawFields {
  int Deal::*count;
  float Deal::*weight;
  const InventoryItem* Deal::*item;
};
// Indexed by the raw InventoryItemType, which is also ValueCalculator's material index.
constexpr RawFields kRawFields[] = {
    {.count = &Deal::totalPapers, .weight = &Deal::paperWeight, .item = &Deal::paper},
    {.count = &Deal::totalPlastics, .weight = &Deal::plasticWeight, .item = &Deal::plastic},
    {.count = &Deal::totalWoods, .weight = &Deal::woodWeight, .item = &Deal::wood},
    {.count = &Deal::totalMetals, .weight = &Deal::metalWeight, .item = &Deal::metal},
};
// Both enums index the same table and weight array, so a reordering of either must fail the build
// and not swap materials silently.
static_assert(static_cast<int>(InventoryItemType::Paper) == static_cast<int>(ItemName::Paper) &&
              static_cast<int>(InventoryItemType::Plastic) == static_cast<int>(ItemName::Plastic) &&
              static_cast<int>(InventoryItemType::Wood) == static_cast<int>(ItemName::Wood) &&
              static_cast<int>(InventoryItemType::Metal) == static_cast<int>(ItemName::Metal));

const RawFields& FieldsOf(InventoryItemType type) {
  return kRawFields[static_cast<size_t>(RawFormOf(type))];
}

// Item weights are positive designer values; a zero would make an endless count.
int CountFor(float materialWeight, const InventoryItem* item) {
  // Written as a negated comparison so that a NaN weight is refused too. A share of 10 with items
  // of 3 gives 3 items; the remainder stays in the material's weight but adds no item.
  if (!item || !(item->weight > 0.f)) return 0;
  return static_cast<int>(std::floor(materialWeight / item->weight));
}
}  // namespace

void Deal::GenerateRandom(float total, ItemName itemName) {
  totalWeight = total;
  auto w = ValueCalculator::CalculateEachItemsValue(itemName, total);
  for (const MaterialInfo& m : Materials()) {
    // A pressed kind shares its raw form's fields, and the split has shares for the four raw
    // materials only.
    if (m.pressed) continue;
    const RawFields& f = FieldsOf(m.type);
    this->*f.weight = w[static_cast<size_t>(m.type)];
    this->*f.count = CountFor(this->*f.weight, this->*f.item);
  }
  engine::Log::Info("###TotalITems: " + std::to_string(totalItems()));
}

void Deal::ResetDeal() {
  ResetCounts();
  if (GameManager* manager = GameManager::instance.Get()) manager->ResetCurrentDeal();
}

int& Deal::Count(InventoryItemType type) {
  return this->*FieldsOf(type).count;
}
int Deal::Count(InventoryItemType type) const {
  return this->*FieldsOf(type).count;
}
float Deal::Weight(InventoryItemType type) const {
  return this->*FieldsOf(type).weight;
}
const InventoryItem* Deal::Item(InventoryItemType type) const {
  return this->*FieldsOf(type).item;
}

float Deal::Percentage(float weight) const {
  // An empty deal has no shares and would divide by zero.
  if (!(totalWeight > 0.f)) return 0.f;
  // A weight of 1 in 8 is 12.5 percent and gives 0.12, while 3 in 8 is 37.5 and gives 0.38.
  // Rounded shares therefore need not add up to exactly 1.
  return static_cast<float>(engine::RoundHalfEven(static_cast<double>(weight) / totalWeight * 100.0)) / 100.f;
}

}  // namespace Quillmoor
