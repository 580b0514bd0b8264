/*
 * Checks how a deal's random contents come about: a total is drawn from a bracket, split into four
 * shares, and the weights turned into whole item counts and rounded percentages. Random results
 * are tested against the bounds the draw allows, over many rounds or seeds, while rounding is
 * tested with fixed weights. Each random test in ValueCalculatorTest seeds the generator itself,
 * so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/market/deal.h"
#include "support/test_world.h"

using namespace Quillmoor;

namespace {

TEST(ValueCalculatorTest, SplitsStayWithinTheirBoundsAndAddUp) {
  engine::Random::Seed(7);
  for (int round = 0; round < 200; ++round) {
    auto any = ValueCalculator::CalculateEachItemsValue(ItemName::Any, 100.f);
    float sum = 0.f;
    for (float v : any) {
      EXPECT_GE(v, 100.f * 0.2f / 1.1f - 1e-3f);  // smallest share: 0.2 among three 0.3s
      // The largest share is 0.3 beside three 0.2s: 0.3 / 0.9, about 33.3 of 100. The tolerance
      // covers float rounding.
      EXPECT_LE(v, 100.f * 0.3f / 0.9f + 1e-3f);
      sum += v;
    }
    EXPECT_NEAR(sum, 100.f, 1e-3f);
    for (ItemName k : {ItemName::Paper, ItemName::Plastic, ItemName::Wood, ItemName::Metal}) {
      auto s = ValueCalculator::CalculateEachItemsValue(k, 50.f);
      // The result is indexed by the item's enum value. The chosen item gets 40 to 60 % of the
      // total, so 20 to 30 of 50.
      float chosen = s[static_cast<size_t>(k)];
      EXPECT_GE(chosen, 20.f - 1e-3f);
      EXPECT_LE(chosen, 30.f + 1e-3f);
      EXPECT_NEAR(s[0] + s[1] + s[2] + s[3], 50.f, 1e-3f);
    }
  }
}

TEST(ValueCalculatorTest, BracketHalves) {
  engine::Random::Seed(3);
  for (int i = 0; i < 100; ++i) {
    // With the third argument true the draw keeps to one half of the bracket, and the fourth
    // selects the lower one; 70 to 100 splits at 85. With it false the whole bracket is open.
    float low = ValueCalculator::CalculateBracketRandomValue(70.f, 100.f, true, true);
    float high = ValueCalculator::CalculateBracketRandomValue(70.f, 100.f, true, false);
    float all = ValueCalculator::CalculateBracketRandomValue(40.f, 60.f, false, false);
    EXPECT_TRUE(low >= 70.f && low <= 85.f) << low;
    EXPECT_TRUE(high >= 85.f && high <= 100.f) << high;
    EXPECT_TRUE(all >= 40.f && all <= 60.f) << all;
  }
}

TEST(DealTest, CountsRoundDownAndTheLogGivesTheTotal) {
  // Has to exist before GenerateRandom runs, since its log is searched afterwards.
  testing_support::TestWorld world;
  InventoryItem paper, plastic, wood, metal;
  paper.weight = 0.5f;
  plastic.weight = 0.4f;
  wood.weight = 0.8f;
  metal.weight = 1.0f;
  Deal d(&paper, &plastic, &wood, &metal);
  d.GenerateRandom(50.f, ItemName::Any);
  // A part of an item is dropped: 12.3 of weight at 0.5 each is 24.6, so 24 papers.
  EXPECT_EQ(d.totalPapers, static_cast<int>(std::floor(d.paperWeight / 0.5f)));
  EXPECT_EQ(d.totalPlastics, static_cast<int>(std::floor(d.plasticWeight / 0.4f)));
  EXPECT_EQ(d.totalWoods, static_cast<int>(std::floor(d.woodWeight / 0.8f)));
  EXPECT_EQ(d.totalMetals, static_cast<int>(std::floor(d.metalWeight / 1.0f)));
  EXPECT_TRUE(world.Log().Contains("###TotalITems: " + std::to_string(d.totalItems())));
  Deal copy = d;  // a value record
  d.ResetCounts();
  EXPECT_EQ(d.totalItems(), 0);
  // Resetting the original must leave the copy's counts alone.
  EXPECT_GT(copy.totalItems(), 0);
}

TEST(DealTest, PercentagesRoundHalvesToEven) {
  Deal d;
  // With a total of 100 the weight is the percentage itself: 12.5 is a tie and goes to the even
  // 12, 13.5 to the even 14, and 27.4 simply rounds down.
  d.totalWeight = 100.f;
  struct Case {
    float weight, fraction;
  } cases[] = {{12.5f, 0.12f}, {13.5f, 0.14f}, {27.4f, 0.27f}, {0.f, 0.f}, {100.f, 1.f}};
  for (auto& c : cases) {
    d.paperWeight = c.weight;
    EXPECT_FLOAT_EQ(d.PaperPercentage(), c.fraction) << c.weight;
  }
  d.totalWeight = 8.f;
  d.metalWeight = 1.f;  // 0.125 of the total
  EXPECT_FLOAT_EQ(d.MetalPercentage(), 0.12f);
}

}  // namespace

namespace {

TEST(ValueCalculatorTest, SharesStayInTheirRangesOverManySeeds) {
  // Reseeds on each pass, and the checks on shares print the seed so that a failing draw can be
  // repeated.
  for (uint64_t seed = 1; seed <= 500; ++seed) {
    engine::Random::Seed(seed);
    const float total = ValueCalculator::CalculateBracketRandomValue(40.f, 60.f, false, false);
    ASSERT_GE(total, 40.f);
    ASSERT_LE(total, 60.f);
    // Dividing by the total makes the bounds independent of which total was drawn.
    for (float share : ValueCalculator::CalculateEachItemsValue(ItemName::Any, total)) {
      ASSERT_GE(share / total, 0.2f / 1.1f - 1e-5f) << seed;  // about 18 %
      ASSERT_LE(share / total, 0.3f / 0.9f + 1e-5f) << seed;  // about 33 %
    }
    const auto wood = ValueCalculator::CalculateEachItemsValue(ItemName::Wood, total);
    const float woodShare = wood[static_cast<size_t>(ItemName::Wood)] / total;
    ASSERT_GE(woodShare, 0.4f - 1e-5f) << seed;
    ASSERT_LE(woodShare, 0.6f + 1e-5f) << seed;
    for (size_t i = 0; i < 3; ++i) ASSERT_GT(wood[i], 0.f);
  }
}

}  // namespace
