/*
 * Holds the tuning loader to two promises. The shipped JSON must load and match a
 * default-constructed TuningValues field by field, and a copy of that JSON with one field broken
 * must be refused with one exact message. Both tests begin with the file on disk. The refusal test
 * edits a parsed copy in memory and hands it to ParseTuning as text, so the asset itself stays
 * untouched. A change to the shipped numbers can therefore upset either test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/tuning.h"

namespace {

// SORTYARD_SOURCE_DIR has to be defined by the build. Wrapping it in std::string makes the + a
// string concatenation.
const std::string kShippedPath = std::string(SORTYARD_SOURCE_DIR) + "/assets/data/tuning.json";

// Reads the file anew on each call, so a caller may edit the result freely. If the file can't be
// opened the text stays empty and parse throws, which fails the calling test with an exception
// rather than an expectation.
nlohmann::json ShippedJson() {
  std::ifstream in(kShippedPath);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str());
}

// The shipped file holds the values the game was balanced with (the built-in ones).
TEST(TuningTest, TheShippedFileLoadsWithTheBuiltInValues) {
  const game::TuningResult r = game::LoadTuning(kShippedPath);
  // Has to be an ASSERT: everything below dereferences r.values, which holds nothing when loading
  // failed.
  ASSERT_TRUE(r.values) << r.error;
  const game::TuningValues builtIn;
  // The loop below indexes both lists by the built-in size, so a shorter list from the file would
  // be read past its end without this stop.
  ASSERT_EQ(r.values->machineUnlocks.size(), builtIn.machineUnlocks.size());
  for (size_t i = 0; i < builtIn.machineUnlocks.size(); ++i) {
    EXPECT_EQ(r.values->machineUnlocks[i].machine, builtIn.machineUnlocks[i].machine) << i;
    EXPECT_EQ(r.values->machineUnlocks[i].totalDealsToUnlock, builtIn.machineUnlocks[i].totalDealsToUnlock)
        << i;
    EXPECT_FLOAT_EQ(r.values->machineUnlocks[i].price, builtIn.machineUnlocks[i].price) << i;
  }
  const game::ShreddingTuning& sh = r.values->shredding;
  EXPECT_EQ(sh.trashToPressedRatio, builtIn.shredding.trashToPressedRatio);
  EXPECT_EQ(sh.productionDelaySeconds, builtIn.shredding.productionDelaySeconds);
  EXPECT_EQ(sh.machineCapacity, builtIn.shredding.machineCapacity);
  EXPECT_FLOAT_EQ(sh.beltSpeed, builtIn.shredding.beltSpeed);
  EXPECT_FLOAT_EQ(sh.tutorialDeliverySeconds, builtIn.shredding.tutorialDeliverySeconds);
  EXPECT_FLOAT_EQ(sh.deliverySeconds, builtIn.shredding.deliverySeconds);
  // The comparisons above still pass when the file and the built-in defaults change together.
  // These literals pin the defaults themselves, so such a joint change to 10 or 1 is noticed here.
  EXPECT_EQ(builtIn.shredding.trashToPressedRatio, 10);
  EXPECT_EQ(builtIn.shredding.productionDelaySeconds, 1);
  EXPECT_FLOAT_EQ(r.values->travelTransitionSeconds, builtIn.travelTransitionSeconds);
  EXPECT_FLOAT_EQ(r.values->detectEnergyCost, builtIn.detectEnergyCost);
  EXPECT_EQ(r.values->dealCoolDownSeconds, builtIn.dealCoolDownSeconds);
  EXPECT_FLOAT_EQ(r.values->dealUnlockEnergy, builtIn.dealUnlockEnergy);
  EXPECT_EQ(r.values->minDealWeight, builtIn.minDealWeight);
  EXPECT_EQ(r.values->maxDealWeight, builtIn.maxDealWeight);
  EXPECT_FLOAT_EQ(r.values->bargainFloor, builtIn.bargainFloor);
  EXPECT_FLOAT_EQ(r.values->sorting.spawnDelaySeconds, builtIn.sorting.spawnDelaySeconds);
  EXPECT_EQ(r.values->sorting.atATimeSpawnLimit, builtIn.sorting.atATimeSpawnLimit);
  EXPECT_EQ(r.values->sorting.machineCapacity, builtIn.sorting.machineCapacity);
  EXPECT_EQ(r.values->sorting.basketCapacity, builtIn.sorting.basketCapacity);
  EXPECT_FLOAT_EQ(r.values->sorting.boxOpenSeconds, builtIn.sorting.boxOpenSeconds);
  EXPECT_FLOAT_EQ(r.values->sorting.comboWindowSeconds, builtIn.sorting.comboWindowSeconds);
  EXPECT_EQ(r.values->sorting.comboLabels, builtIn.sorting.comboLabels);
  EXPECT_EQ(r.values->sorting.wrongLabel, builtIn.sorting.wrongLabel);
  EXPECT_EQ(builtIn.dealCoolDownSeconds, 1800);
  EXPECT_FLOAT_EQ(builtIn.dealUnlockEnergy, 15.f);
}

// The cases lean on neighbouring shipped values. Writing "Shredder_Paper" into entry 3 is a
// duplicate because another entry already has that name, a maxDealWeight of 30 is too small
// because minDealWeight is 40, and a machineCapacity of 100 fails against a full box of 500.
// Changing those shipped numbers means revisiting the expected texts.
TEST(TuningTest, ABadValueIsRefusedNamingFileFieldAndReason) {
  using json = nlohmann::json;
  struct Case {
    // A JSON pointer in which numbers are zero-based list positions: /machineUnlocks/1/price is
    // the second entry's price, and messages write the same place as machineUnlocks[1].price.
    const char* pointer;
    // Integer or floating point matters here, because the message quotes the value as JSON prints
    // it: -1 comes back as -1, but 1e12 comes back as 1000000000000.0.
    json value;  // null = the field removed
    std::string error;
  } cases[] = {
      {"/shop", nullptr, "tuning.json: shop: missing"},
      {"/travel", 3, "tuning.json: travel: must be an object"},
      {"/machineUnlocks", json::object(), "tuning.json: machineUnlocks: must be a list (got {})"},
      {"/machineUnlocks/1/totalDealsToUnlock", -1,
       "tuning.json: machineUnlocks[1].totalDealsToUnlock: must be from 0 to 10000 (got -1)"},
      {"/machineUnlocks/2/totalDealsToUnlock", 2.5,
       "tuning.json: machineUnlocks[2].totalDealsToUnlock: must be a whole number (got 2.5)"},
      {"/machineUnlocks/3/machine", "Shredder_Paper",
       R"(tuning.json: machineUnlocks[3].machine: "Shredder_Paper" is listed twice)"},
      {"/machineUnlocks/0/machine", "",
       "tuning.json: machineUnlocks[0].machine: must be a non-empty string"},
      {"/travel/transitionSeconds", "slow",
       R"(tuning.json: travel.transitionSeconds: must be a number (got "slow"))"},
      {"/travel/detectEnergyCost", -6,
       "tuning.json: travel.detectEnergyCost: must be from 0 to 1000000 (got -6)"},
      {"/shop/dealCoolDownSeconds", 1e12,
       "tuning.json: shop.dealCoolDownSeconds: must be from 0 to 604800 (got 1000000000000.0)"},
      {"/shop/dealCoolDownSeconds", 90.5, "tuning.json: shop.dealCoolDownSeconds: must be a whole number (got 90.5)"},
      {"/shop/maxDealWeight", 30,
       "tuning.json: shop.maxDealWeight: must be at least shop.minDealWeight (40; got 30)"},
      {"/shop/bargainFloor", 0, "tuning.json: shop.bargainFloor: must be from 0.01 to 1 (got 0)"},
      {"/shop/bargainFloor", 1.5, "tuning.json: shop.bargainFloor: must be from 0.01 to 1 (got 1.5)"},
      {"/sorting", nullptr, "tuning.json: sorting: missing"},
      {"/sorting/spawnDelaySeconds", 0, "tuning.json: sorting.spawnDelaySeconds: must be from 0.05 to 60 s (got 0)"},
      {"/sorting/atATimeSpawnLimit", 0, "tuning.json: sorting.atATimeSpawnLimit: must be from 1 to 100 (got 0)"},
      {"/sorting/machineCapacity", 2.5, "tuning.json: sorting.machineCapacity: must be a whole number (got 2.5)"},
      {"/sorting/basketCapacity", -1, "tuning.json: sorting.basketCapacity: must be from 1 to 100000 (got -1)"},
      {"/sorting/boxOpenSeconds", "slow", R"(tuning.json: sorting.boxOpenSeconds: must be a number (got "slow"))"},
      {"/sorting/comboWindowSeconds", 0, "tuning.json: sorting.comboWindowSeconds: must be from 0.1 to 30 s (got 0)"},
      {"/sorting/comboLabels", json::array({"Good!"}),
       R"(tuning.json: sorting.comboLabels: must be a list of 5 texts (got ["Good!"]))"},
      {"/sorting/comboLabels/2", "", "tuning.json: sorting.comboLabels[2]: must be a non-empty string"},
      {"/sorting/wrongLabel", nullptr, "tuning.json: sorting.wrongLabel: missing"},
      {"/machineUnlocks/0/price", -50, "tuning.json: machineUnlocks[0].price: must be from 0 to 1000000 (got -50)"},
      {"/shredding", nullptr, "tuning.json: shredding: missing"},
      {"/shredding/trashToPressedRatio", 0,
       "tuning.json: shredding.trashToPressedRatio: must be from 1 to 1000 (got 0)"},
      {"/shredding/productionDelaySeconds", 0.5,
       "tuning.json: shredding.productionDelaySeconds: must be a whole number (got 0.5)"},
      {"/shredding/machineCapacity", 100,
       "tuning.json: shredding.machineCapacity: must hold a full sorting box (500; got 100)"},
      {"/shredding/beltSpeed", "fast", R"(tuning.json: shredding.beltSpeed: must be a number (got "fast"))"},
      {"/shredding/deliverySeconds", -1,
       "tuning.json: shredding.deliverySeconds: must be from 0 to 86400 s (got -1)"},
  };
  for (const Case& c : cases) {
    // A fresh document per case keeps one broken field from hiding the next, since a single error
    // is expected at a time.
    json doc = ShippedJson();
    const json::json_pointer at(c.pointer);
    if (c.value.is_null()) {
      // Erasing needs the containing object and the key. For /sorting/wrongLabel that is the
      // sorting object and "wrongLabel"; for /shop the parent is the document root.
      doc[at.parent_pointer()].erase(at.back());
    } else {
      doc[at] = c.value;
    }
    // Dumping to text sends the edited document through the same parsing a file's content would
    // need. The second argument is the name that opens the expected messages.
    const game::TuningResult r = game::ParseTuning(doc.dump(), "tuning.json");
    EXPECT_FALSE(r.values) << c.pointer;
    EXPECT_EQ(r.error, c.error) << c.pointer;
  }
  EXPECT_EQ(game::ParseTuning("[1]", "tuning.json").error, "tuning.json: must be an object");
  // When loading from disk, the message opens with the full path as it was passed in, not with the
  // bare file name.
  EXPECT_EQ(game::LoadTuning("/nonexistent/tuning.json").error, "/nonexistent/tuning.json: cannot be read");
}

}  // namespace
