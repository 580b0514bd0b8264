/*
 * Checks the item catalog's loader and parser against the shipped items.json. One test reads the
 * file as it is and holds its prices to the balance rules; the others swap one piece of its text
 * for a bad one and compare the whole error line. The parser gives back either a catalog or an
 * error that starts with the file name it was handed. Because the tests look for exact pieces of
 * the shipped text, a change to that file's values, spacing or order can fail them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/data/item_catalog.h"

using namespace game;
using Quillmoor::InventoryItemType;

namespace {

// A file that cannot be opened gives an empty string here and no error; the text replacements in
// the tests would then throw.
std::string ShippedText() {
  std::ifstream in(std::string(SORTYARD_SOURCE_DIR) + "/assets/data/items.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ItemCatalogTest, ShippedDataLoadsAndIsBalanced) {
  auto r = LoadItemCatalog(std::string(SORTYARD_SOURCE_DIR) + "/assets/data/items.json");
  // Must stop the test on failure, since the next line dereferences the catalog.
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
    // Together the two bounds keep the buying price between 70% and 100% of the selling price: for
    // a price of 1.5, above 1.05 and below 1.5.
    EXPECT_GT(r0.retailPrice, 0.7f * r0.price) << r0.itemName;
    // The bale must bring over twelve times one raw item's price, ten items plus a fifth: a raw
    // price of 1.5 needs a bale above 18.
    EXPECT_GT(c.Get(bale).price, 1.2f * 10.f * r0.price) << r0.itemName;  // pressing pays off
    // The model names are indexed by the enum's value, so the order of the enum is part of the
    // layout.
    EXPECT_FALSE(c.modelNames[static_cast<size_t>(raw)].empty());
  }
}

TEST(ItemCatalogTest, BadFieldsNameFileFieldAndReason) {
  std::string good = ShippedText();
  // The piece must occur in the file: if find fails it returns npos, and replace throws
  // std::out_of_range. The first match also decides the index in the message, so "price": 1.5 has
  // to appear first in items[1].
  auto replaceFirst = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Some cases depend on the file as a whole. The one cut in half expects the line, column and
  // last token at the middle of the text, so a longer or shorter file moves them. The empty list
  // is valid JSON and fails later, when the first material without an entry is reported.
  struct Case {
    std::string text, error;
  } cases[] = {
      {replaceFirst("\"weight\": 0.5", "\"weight\": -1"), "items.json: items[0].weight: must be from 0.1 to 1000 kg (got -1)"},
      {replaceFirst("\"weight\": 0.5", "\"weight\": 0"), "items.json: items[0].weight: must be from 0.1 to 1000 kg (got 0)"},
      {replaceFirst("\"price\": 1.5", "\"price\": \"cheap\""), "items.json: items[1].price: must be a number (got \"cheap\")"},
      {replaceFirst("\"price\": 1.5", "\"price\": 1e300"), "items.json: items[1].price: must be a finite number"},
      {replaceFirst("\"type\": \"Wood\"", "\"type\": \"Glass\""), "items.json: items[2].type: unknown material 'Glass'"},
      {replaceFirst("\"type\": \"Wood\"", "\"type\": \"Paper\""), "items.json: items[2].type: 'Paper' is listed twice"},
      {replaceFirst("\"icon\": \"metal\",", ""), "items.json: items[3].icon: missing"},
      {good.substr(0, good.size() / 2),
       "items.json: not valid JSON: parse error at line 10, column 58: syntax error while parsing value - invalid string: "
       "missing closing quote; last read: '\"MetalPipe'"},
      {"{\"items\": []}", "items.json: items: no entry for Paper"},
  };
  for (auto& c : cases) {
    auto r = ParseItemCatalog(c.text, "items.json");
    EXPECT_FALSE(r.catalog);
    EXPECT_EQ(r.error, c.error);
  }
}

// Each value is checked as the float it becomes: 1e-300 kg is 0 as a float and 1e-40 kg
// makes a deal's count overflow an int; each field has its own sane range.
TEST(ItemCatalogTest, ValuesAreCheckedInTheirTypeAndRange) {
  std::string good = ShippedText();
  auto replaceFirst = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The messages quote the number as the JSON library prints it, so 2e6 comes back as 2000000.0. A
  // value too large for a float, such as 1e39, is called not finite before the range is
  // considered.
  struct Case {
    const char* from;
    const char* to;
    const char* error;
  } cases[] = {
      {"\"weight\": 0.5", "\"weight\": 1e-300", "items[0].weight: must be from 0.1 to 1000 kg (got 1e-300)"},
      {"\"weight\": 0.5", "\"weight\": 1e-40", "items[0].weight: must be from 0.1 to 1000 kg (got 1e-40)"},
      {"\"weight\": 0.5", "\"weight\": 0.01", "items[0].weight: must be from 0.1 to 1000 kg (got 0.01)"},
      {"\"weight\": 0.5", "\"weight\": 5000", "items[0].weight: must be from 0.1 to 1000 kg (got 5000)"},
      {"\"weight\": 0.5", "\"weight\": 1e39", "items[0].weight: must be a finite number"},
      {"\"price\": 1.5", "\"price\": 2e6", "items[1].price: must be from 0 to 100000 $ (got 2000000.0)"},
      {"\"price\": 1.5", "\"price\": -0.5", "items[1].price: must be from 0 to 100000 $ (got -0.5)"},
      {"\"retailPrice\": 0.8", "\"retailPrice\": 1e300", "items[0].retailPrice: must be a finite number"},
      {"\"retailPrice\": 0.8", "\"retailPrice\": true", "items[0].retailPrice: must be a number (got true)"},
  };
  for (const Case& c : cases) {
    auto r = ParseItemCatalog(replaceFirst(c.from, c.to), "items.json");
    EXPECT_FALSE(r.catalog) << c.to;
    EXPECT_EQ(r.error, std::string("items.json: ") + c.error);
  }
  // The edges of each range are accepted.
  for (const char* to : {"\"weight\": 0.1", "\"weight\": 1000"}) {
    // 0.1 has no exact binary form, so the lower edge also shows that rounding does not push it
    // out of range.
    auto r = ParseItemCatalog(replaceFirst("\"weight\": 0.5", to), "items.json");
    EXPECT_TRUE(r.catalog) << to << ": " << r.error;
  }
}

// A bad value is quoted by a short excerpt only, and nesting beyond the limit is refused by
// its field before anything walks it (20,000 levels used to overflow the stack).
TEST(ItemCatalogTest, DeepOrLongValuesGiveAShortLine) {
  std::string good = ShippedText();
  auto price = [&](const std::string& value) {
    std::string s = good;
    // 12 is the length of the text being replaced, "price": 1.5 with its quotes; the two must
    // change together.
    s.replace(s.find("\"price\": 1.5"), 12, "\"price\": " + value);
    return s;
  };
  // Long but flat: 20,000 strings of eight letters make about 220,000 characters at one level of
  // nesting, so only the excerpt's length is tested.
  std::string wide = "[";
  for (int i = 0; i < 20000; ++i) wide += (i ? ",\"" : "\"") + std::string(8, 'x') + "\"";
  wide += "]";
  // Just past the limit and far past it must give the same line. The object case shows that the
  // path follows a named member down to price.a, while bare brackets at the top have no field to
  // name.
  struct Case {
    std::string text, error;
  } cases[] = {
      {price(std::string(20000, '[') + std::string(20000, ']')), "items.json: items[1].price: nested deeper than 64 levels"},
      {price(std::string(65, '[') + std::string(65, ']')), "items.json: items[1].price: nested deeper than 64 levels"},
      {price("{\"a\": " + std::string(20000, '[') + std::string(20000, ']') + "}"),
       "items.json: items[1].price.a: nested deeper than 64 levels"},
      {std::string(20000, '['), "items.json: nested deeper than 64 levels"},
      {price(wide), "items.json: items[1].price: must be a number (got [\"xxxxxxxx\",\"xxxxxxxx\",\"xxxxxxxx\",\"xxxxx...)"},
      {price("\"" + std::string(100000, 'y') + "\""),
       "items.json: items[1].price: must be a number (got \"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...)"},
  };
  for (const Case& c : cases) {
    auto r = ParseItemCatalog(c.text, "items.json");
    EXPECT_FALSE(r.catalog);
    EXPECT_EQ(r.error, c.error);
    // The quoted excerpt stops after 40 characters, so the line stays short even for a value of
    // 100,000.
    EXPECT_LT(r.error.size(), 160u);
  }
  // Nesting up to the limit is fine for the parser; the field then says what it wants.
  auto r = ParseItemCatalog(price(std::string(60, '[') + std::string(60, ']')), "items.json");
  EXPECT_EQ(r.error, "items.json: items[1].price: must be a number (got [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[...)");
}

TEST(ItemCatalogTest, MissingFileSaysSo) {
  // The error carries the path as given, here in full, where the parser tests pass a bare file
  // name.
  auto r = LoadItemCatalog("/nonexistent/items.json");
  EXPECT_FALSE(r.catalog);
  EXPECT_EQ(r.error, "/nonexistent/items.json: cannot be read");
}

}  // namespace
