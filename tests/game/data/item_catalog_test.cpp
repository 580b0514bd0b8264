#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/data/item_catalog.h"

using namespace game;
using Quillmoor::InventoryItemType;

namespace {

std::string ShippedText() {
  std::ifstream in(std::string(SORTYARD_SOURCE_DIR) + "/assets/data/items.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ItemCatalogTest, ShippedDataLoadsAndIsBalanced) {
  auto r = LoadItemCatalog(std::string(SORTYARD_SOURCE_DIR) + "/assets/data/items.json");
  ASSERT_TRUE(r.catalog) << r.error;
  const ItemCatalog& c = *r.catalog;
  EXPECT_FLOAT_EQ(c.Get(InventoryItemType::Paper).weight, 0.5f);
  EXPECT_FLOAT_EQ(c.Get(InventoryItemType::Plastic).weight, 0.4f);
  EXPECT_FLOAT_EQ(c.Get(InventoryItemType::Wood).weight, 0.8f);
  EXPECT_FLOAT_EQ(c.Get(InventoryItemType::Metal).weight, 1.0f);
  const std::pair<InventoryItemType, InventoryItemType> pressed[] = {
      {InventoryItemType::Paper, InventoryItemType::PressedPaper},
      {InventoryItemType::Plastic, InventoryItemType::PressedPlastic},
      {InventoryItemType::Wood, InventoryItemType::PressedWood},
      {InventoryItemType::Metal, InventoryItemType::PressedMetal}};
  for (auto [raw, bale] : pressed) {
    const auto& r0 = c.Get(raw);
    EXPECT_LT(r0.retailPrice, r0.price) << r0.itemName;          // buying is a little under selling
    EXPECT_GT(r0.retailPrice, 0.7f * r0.price) << r0.itemName;
    EXPECT_GT(c.Get(bale).price, 1.2f * 10.f * r0.price) << r0.itemName;  // pressing pays off
    EXPECT_FALSE(c.modelNames[static_cast<size_t>(raw)].empty());
  }
}

TEST(ItemCatalogTest, BadFieldsNameFileFieldAndReason) {
  std::string good = ShippedText();
  auto replaceFirst = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    std::string text, error;
  } cases[] = {
      {replaceFirst("\"weight\": 0.5", "\"weight\": -1"), "items.json: items[0].weight: must be greater than 0 (got -1)"},
      {replaceFirst("\"weight\": 0.5", "\"weight\": 0"), "items.json: items[0].weight: must be greater than 0 (got 0)"},
      {replaceFirst("\"price\": 1.5", "\"price\": \"cheap\""), "items.json: items[1].price: must be a number (got \"cheap\")"},
      {replaceFirst("\"price\": 1.5", "\"price\": 1e300"), "items.json: items[1].price: must be a finite number"},
      {replaceFirst("\"type\": \"Wood\"", "\"type\": \"Glass\""), "items.json: items[2].type: unknown material 'Glass'"},
      {replaceFirst("\"type\": \"Wood\"", "\"type\": \"Paper\""), "items.json: items[2].type: 'Paper' is listed twice"},
      {replaceFirst("\"icon\": \"metal\",", ""), "items.json: items[3].icon: missing"},
      {good.substr(0, good.size() / 2), "items.json: not valid JSON"},
      {"{\"items\": []}", "items.json: items: no entry for Paper"},
  };
  for (auto& c : cases) {
    auto r = ParseItemCatalog(c.text, "items.json");
    EXPECT_FALSE(r.catalog);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(ItemCatalogTest, MissingFileSaysSo) {
  auto r = LoadItemCatalog("/nonexistent/items.json");
  EXPECT_FALSE(r.catalog);
  EXPECT_EQ(r.error, "/nonexistent/items.json: cannot be read");
}

}  // namespace
