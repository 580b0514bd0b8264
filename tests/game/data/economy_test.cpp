// The shipped economy holds for a player who never watches an advertisement: the tutorial's
// purchases fit the starting wallet, a deal's material sells for more than the deal costs,
// every machine pays for itself within a few deals, and with no energy left everything still
// works at the list price. Read from the data files the game ships, so a balancing change that
// breaks the game fails here. The reasoning is in docs/economy.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/data/item_catalog.h"
#include "game/data/new_game.h"
#include "game/data/tuning.h"
#include "game/flow/day_night_cycle.h"
#include "game/items/material.h"
#include "game/market/bargain.h"
#include "game/scenes/contracts_page.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/workers_setup.h"

using namespace game;
using Quillmoor::InventoryItemType;

namespace {

constexpr std::array<InventoryItemType, 4> kRaw = {InventoryItemType::Paper, InventoryItemType::Plastic,
                                                   InventoryItemType::Wood, InventoryItemType::Metal};
constexpr std::array<const char*, 4> kShredders = {"Shredder_Paper", "Shredder_Plastic", "Shredder_Wood",
                                                   "Shredder_Metal"};
// Deals a machine may take to earn its price back.
constexpr float kPaybackDeals = 10.f;

std::string Data(const char* file) { return std::string(SORTYARD_SOURCE_DIR) + "/assets/data/" + file; }

struct Shipped {
  ItemCatalog items;
  TuningValues tuning;
  NewGameValues start;
};

Shipped Load() {
  auto items = LoadItemCatalog(Data("items.json"));
  auto tuning = LoadTuning(Data("tuning.json"));
  auto start = LoadNewGameValues(Data("new_game.json"));
  EXPECT_TRUE(items.catalog) << items.error;
  EXPECT_TRUE(tuning.values) << tuning.error;
  EXPECT_TRUE(start.values) << start.error;
  return {items.catalog.value_or(ItemCatalog{}), tuning.values.value_or(TuningValues{}),
          start.values.value_or(NewGameValues{})};
}

// A deal's item counts, by kRaw position, as the shop makes them: kg per material over the
// item's weight, rounded down.
using Counts = std::array<int, 4>;

Counts DealOf(const Shipped& s, float kg, const std::array<float, 4>& shares) {
  Counts c{};
  for (size_t i = 0; i < 4; ++i)
    c[i] = static_cast<int>(std::floor(kg * shares[i] / s.items.Get(kRaw[i]).weight));
  return c;
}

// The extremes of the shop's split: each material draws 0.2 to 0.3 before the shares are
// normalised, so the corners of that box are the richest and poorest mixes there are.
std::vector<std::array<float, 4>> ExtremeShares() {
  std::vector<std::array<float, 4>> out;
  for (int corner = 0; corner < 16; ++corner) {
    std::array<float, 4> a{};
    float sum = 0.f;
    for (int i = 0; i < 4; ++i) sum += a[static_cast<size_t>(i)] = (corner >> i & 1) ? 0.3f : 0.2f;
    for (float& v : a) v /= sum;
    out.push_back(a);
  }
  return out;
}

float Cost(const Shipped& s, const Counts& c) {
  float sum = 0.f;
  for (size_t i = 0; i < 4; ++i) sum += s.items.Get(kRaw[i]).retailPrice * static_cast<float>(c[i]);
  return sum;
}

// What the sorted material brings, sold raw at its worth (no bargain, no energy).
float Worth(const Shipped& s, const Counts& c) {
  float sum = 0.f;
  for (size_t i = 0; i < 4; ++i) sum += s.items.Get(kRaw[i]).price * static_cast<float>(c[i]);
  return sum;
}

// The bargain panel's opening price, where a player who does not drag the slider buys.
float DefaultBuyingPrice(const Shipped& s, float list) { return list * (1.f + s.tuning.bargainFloor) * 0.5f; }
float DefaultSellingPrice(float worth) { return worth * (1.f + Bargain::kSellingMarkup * 0.5f); }

float MachinePrice(const Shipped& s, const std::string& name) {
  for (const MachineUnlock& m : s.tuning.machineUnlocks)
    if (m.machine == name) return m.price;
  ADD_FAILURE() << name << " is not for sale";
  return 0.f;
}

// The tutorial buys the first deal (5 of each), the paper shredder, the worker and a second
// deal, skips the shredder's delivery for energy and sells once, each at the bargain panel's
// opening price. Its cash must hold even for the dearest second deal bought at its list price
// (the energy may be gone by then) and before anything is sold; its energy at the opening
// prices must hold too.
TEST(EconomyTest, TheTutorialsPurchasesFitTheStartingWallet) {
  const Shipped s = Load();
  const Counts first{5, 5, 5, 5};
  const float firstList = Cost(s, first);
  EXPECT_LT(firstList, Worth(s, first)) << "the first deal pays for itself";
  float dearest = 0.f;
  for (const auto& shares : ExtremeShares())
    dearest = std::max(dearest, Cost(s, DealOf(s, static_cast<float>(s.tuning.maxDealWeight), shares)));
  const float cash = DefaultBuyingPrice(s, firstList) + MachinePrice(s, "Shredder_Paper") +
                     static_cast<float>(kWorkerPrice) + dearest;
  EXPECT_LE(cash, s.start.startingCash) << "first deal " << DefaultBuyingPrice(s, firstList) << ", shredder, worker "
                                        << kWorkerPrice << ", second deal up to " << dearest;
  const float buyEnergy = Bargain::EnergyCost(100.f, DefaultBuyingPrice(s, 100.f), false);
  const float sellEnergy = Bargain::EnergyCost(100.f, DefaultSellingPrice(100.f), true);
  EXPECT_LE(2.f * buyEnergy + s.tuning.detectEnergyCost + sellEnergy, s.start.startingEnergy);
}

// Every deal the shop can make, from the lightest to the heaviest and the poorest mix to the
// richest, sells sorted for more than it cost: at the list prices (no energy either way) and
// at the bargain panel's opening prices.
TEST(EconomyTest, EveryDealSellsForMoreThanItCosts) {
  const Shipped s = Load();
  for (int kg : {s.tuning.minDealWeight, s.tuning.maxDealWeight})
    for (const auto& shares : ExtremeShares()) {
      const Counts c = DealOf(s, static_cast<float>(kg), shares);
      const float cost = Cost(s, c), worth = Worth(s, c);
      EXPECT_GT(worth, cost) << kg << " kg";
      EXPECT_GT(DefaultSellingPrice(worth), DefaultBuyingPrice(s, cost)) << kg << " kg";
      // Every kind comes in every deal.
      for (int n : c) EXPECT_GT(n, 0) << kg << " kg";
    }
}

// A shredder's bale is worth more than the loose material in it; over a typical deal (50 kg,
// a quarter of each kind) the difference pays the machine back within kPaybackDeals deals.
TEST(EconomyTest, EveryShredderPaysForItselfWithinAFewDeals) {
  const Shipped s = Load();
  const float kg = 0.5f * static_cast<float>(s.tuning.minDealWeight + s.tuning.maxDealWeight);
  const Counts typical = DealOf(s, kg, {0.25f, 0.25f, 0.25f, 0.25f});
  const float ratio = static_cast<float>(s.tuning.shredding.trashToPressedRatio);
  for (size_t i = 0; i < 4; ++i) {
    const Quillmoor::InventoryItem& raw = s.items.Get(kRaw[i]);
    const Quillmoor::InventoryItem& bale = s.items.Get(Quillmoor::Material(kRaw[i]).otherForm);
    const float gainPerUnit = bale.price / ratio - raw.price;
    ASSERT_GT(gainPerUnit, 0.f) << raw.itemName;
    const float deals = MachinePrice(s, kShredders[i]) / (gainPerUnit * static_cast<float>(typical[i]));
    EXPECT_LE(deals, kPaybackDeals) << kShredders[i] << " pays back in " << deals << " deals";
  }
}

// With no energy left the game still plays: the list price costs none either way, a machine
// arrives on its own, a card's rest ends on its own before the shop runs out of cards, and a
// contract pays at least what its goods would sell for.
TEST(EconomyTest, WithoutEnergyEverythingStillWorksAtTheListPrice) {
  const Shipped s = Load();
  EXPECT_EQ(Bargain::EnergyCost(100.f, 100.f, false), 0.f);
  EXPECT_EQ(Bargain::EnergyCost(100.f, 100.f, true), 0.f);
  EXPECT_GT(s.tuning.shredding.deliverySeconds, 0.f);
  EXPECT_LE(s.tuning.shredding.deliverySeconds, 600.f);
  // One card a day: the first is offered again by the morning after the last card's day.
  const int daySeconds = (DayNightCycle::endHour - DayNightCycle::startHour) * 60;
  EXPECT_LT(s.tuning.dealCoolDownSeconds, kShopDealCount * daySeconds);
  for (const ContractScriptable& c : ShippedContractTerms(s.items)) {
    ASSERT_NE(c.inventoryItem, nullptr);
    EXPECT_GE(c.price, c.inventoryItem->price * static_cast<float>(c.quantity)) << c.companyName;
  }
}

}  // namespace
