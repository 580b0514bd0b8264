#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/random.h"
#include "game/data/data_files.h"
#include "game/data/item_catalog.h"
#include "game/data/new_game.h"
#include "game/market/bargain.h"
#include "game/market/deal.h"
#include "game/scenes/game_items.h"

using namespace game;
using Quillmoor::InventoryItemType;

namespace {

TEST(NewGameValuesTest, ShippedFileLoads) {
  auto r = LoadNewGameValues(std::string(SORTYARD_SOURCE_DIR) + "/assets/data/new_game.json");
  ASSERT_TRUE(r.values) << r.error;
  EXPECT_FLOAT_EQ(ShippedNewGameValues().startingCash, r.values->startingCash);
  EXPECT_FLOAT_EQ(ShippedNewGameValues().startingEnergy, r.values->startingEnergy);
}

TEST(NewGameValuesTest, BadFilesNameFileFieldAndReason) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {"{",
       "new_game.json: not valid JSON: parse error at line 1, column 2: syntax error while parsing object key - "
       "unexpected end of input; expected string literal"},
      {"[]", "new_game.json: must be an object"},
      {R"({"startingEnergy": 5})", "new_game.json: startingCash: missing"},
      {R"({"startingCash": "lots", "startingEnergy": 5})",
       R"(new_game.json: startingCash: must be a number (got "lots"))"},
      {R"({"startingCash": 10, "startingEnergy": -1})",
       "new_game.json: startingEnergy: must be from 0 to 1000000 (got -1)"},
      {R"({"startingCash": 2e9, "startingEnergy": 1})",
       "new_game.json: startingCash: must be from 0 to 1000000 $ (got 2000000000.0)"},
      {R"({"startingCash": 10, "startingEnergy": 1e7})",
       "new_game.json: startingEnergy: must be from 0 to 1000000 (got 10000000.0)"},
      {R"({"startingCash": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]], "startingEnergy": 1})",
       "new_game.json: startingCash: nested deeper than 64 levels"},
      {R"({"startingCash": 1e300, "startingEnergy": 1})",
       "new_game.json: startingCash: must be a finite number"},
  };
  for (const Case& c : cases) {
    auto r = ParseNewGameValues(c.json, "new_game.json");
    EXPECT_FALSE(r.values) << c.json;
    EXPECT_EQ(r.error, c.error) << c.json;
  }
  EXPECT_EQ(LoadNewGameValues("/nonexistent/new_game.json").error,
            "/nonexistent/new_game.json: cannot be read");
}

// The dearest card the shop can offer with the shipped prices: the most expensive materials
// at the top of their share range, at the heaviest deal, over many draws.
float DearestDealPrice(const ItemCatalog& items) {
  const auto& paper = items.Get(InventoryItemType::Paper);
  const auto& plastic = items.Get(InventoryItemType::Plastic);
  const auto& wood = items.Get(InventoryItemType::Wood);
  const auto& metal = items.Get(InventoryItemType::Metal);
  float dearest = 0.f;
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    engine::Random::Seed(seed);
    Quillmoor::Deal d(&paper, &plastic, &wood, &metal);
    d.GenerateRandom(60.f, ItemName::Any);  // the shop's heaviest deal by default
    const float price = paper.retailPrice * d.totalPapers + plastic.retailPrice * d.totalPlastics +
                        metal.retailPrice * d.totalMetals + wood.retailPrice * d.totalWoods;
    dearest = std::max(dearest, price);
  }
  return dearest;
}

TEST(NewGameValuesTest, ANewPlayerCanBargainForBothTutorialDeals) {
  const ItemCatalog* items = &GameItemCatalog();
  ASSERT_NE(items, nullptr);
  const NewGameValues& start = ShippedNewGameValues();
  const float dearest = DearestDealPrice(*items);
  EXPECT_GT(dearest, 90.f);  // a sanity check on the search itself
  // The bargain panel opens at 85 % of the list price, for 20 energy.
  const float opening = 0.85f * dearest;
  const float openingEnergy = Bargain::EnergyCost(dearest, opening, false);
  ASSERT_EQ(openingEnergy, 20.f);
  EXPECT_GE(start.startingCash, opening) << "the first deal";
  // The tutorial's first deal and its second one, with nothing sold in between, still leave
  // money for the paper shredder and the worker.
  EXPECT_GE(start.startingCash - 2.f * opening, 50.f);
  // Energy: both deal bargains, the shredder's delivery skip (6) and one sale at the selling
  // panel's opening price (10).
  EXPECT_GE(start.startingEnergy, 2.f * openingEnergy + 6.f + 10.f);
}

}  // namespace
