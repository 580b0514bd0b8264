/*
 * Checks how the JSON reader reports input nested too deeply, and how values and text are
 * shortened for messages without splitting a character.
 */
#include <gtest/gtest.h>

#include "engine/text/json_input.h"

namespace engine {
namespace {

// The path ends at the last named member. In the third case the deep array is the fourth element
// of a, yet the path is a, not a[3]; in the second it is a[0].b, because b is a name. A
// 300-character key is cut to 24.
TEST(JsonInputTest, TooDeepNamesTheInnermostMemberOnTheWay) {
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  struct Case {
    std::string text, where;
  } cases[] = {
      {deep, ""},
      {R"({"a": [{"b": )" + deep + "}]}", "a[0].b"},
      {R"({"a": [1, 2, {"b": 3}, )" + deep + "]}", "a"},
      {R"([{"x": 1}, {"y": )" + deep + "}]", "[1].y"},
      {"{\"" + std::string(300, 'k') + "\": " + deep + "}", std::string(24, 'k') + "..."},
  };
  for (const Case& c : cases) {
    JsonParse p = ParseJson(c.text);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.where, c.where);
    EXPECT_EQ(p.reason, "nested deeper than 64 levels");
  }
  // Exactly at the limit is accepted, and the value is what was written.
  JsonParse atLimit = ParseJson(std::string(64, '[') + "7" + std::string(64, ']'));
  ASSERT_TRUE(atLimit.ok) << atLimit.Describe();
  const nlohmann::json* v = &atLimit.value;
  // Steps into the first element 64 times, which must end at the 7.
  for (int i = 0; i < 64; ++i) v = &(*v)[0];
  EXPECT_EQ(*v, 7);
}

TEST(JsonInputTest, ExcerptsAreShortAndCutOnCharacterBoundaries) {
  EXPECT_EQ(JsonExcerpt(nlohmann::json::parse(R"({"a": [1, 2], "b": null})")), R"({"a":[1,2],"b":null})");
  // The opening quote counts towards the limit of 10, which leaves room for nine z.
  EXPECT_EQ(JsonExcerpt(nlohmann::json(std::string(50, 'z')), 10), "\"zzzzzzzzz...");
  // Two-byte characters: the cut never leaves half of one.
  EXPECT_EQ(ClipText("\xc3\xa9\xc3\xa9\xc3\xa9", 3), "\xc3\xa9...");
  EXPECT_EQ(ClipText("short", 10), "short");
  nlohmann::json wide = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) wide.push_back(i);
  // Without a limit argument the cut falls after 40 characters.
  EXPECT_EQ(JsonExcerpt(wide), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1...");
}

}  // namespace
}  // namespace engine
