/*
 * Holds the material table to its own rules by walking the rows of Materials() and comparing each
 * with what the lookups by type, by name and by raw or pressed form return. Further tests tie the
 * raw rows to the basket order, and the rows to labels, sounds, icons and colours. The last one
 * reads and writes a Deal through the same material types. The tests share no fixture and leave
 * the table unchanged, so they can run in any order.
 */
#include "game/items/material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/icons.h"
#include "game/market/deal.h"

using Quillmoor::InventoryItemType;
using Quillmoor::MaterialInfo;

namespace {

TEST(MaterialTable, RawAndPressedFormsPairUpBothWays) {
  int raw = 0, pressed = 0;
  std::set<InventoryItemType> pressedForms;
  for (const MaterialInfo& m : Quillmoor::Materials()) {
    SCOPED_TRACE(m.name);
    // Addresses are compared, not contents: the lookup must return the very row being walked, so a
    // second row with the same type fails here.
    EXPECT_EQ(&Quillmoor::Material(m.type), &m);
    const InventoryItemType other = m.otherForm;
    EXPECT_NE(other, m.type);
    EXPECT_NE(Quillmoor::IsPressed(other), m.pressed) << "the other form is of the other kind";
    EXPECT_EQ(Quillmoor::Material(other).otherForm, m.type) << "and leads back";
    if (m.pressed) {
      ++pressed;
      EXPECT_EQ(Quillmoor::PressedFormOf(m.type), m.type);
      // Going from a bale to its raw form and back must end on the same bale; the raw branch
      // checks the opposite round trip.
      EXPECT_EQ(Quillmoor::PressedFormOf(Quillmoor::RawFormOf(m.type)), m.type);
    } else {
      ++raw;
      EXPECT_EQ(Quillmoor::RawFormOf(m.type), m.type);
      EXPECT_EQ(Quillmoor::RawFormOf(Quillmoor::PressedFormOf(m.type)), m.type);
      pressedForms.insert(Quillmoor::PressedFormOf(m.type));
    }
  }
  EXPECT_EQ(raw, 4);
  EXPECT_EQ(pressed, 4);
  // Four raw types and four distinct results make the pressing one-to-one.
  EXPECT_EQ(pressedForms.size(), 4u) << "no two raw materials press into the same bale";
}

TEST(MaterialTable, RawMaterialsListsEachRawTypeOnceInBasketOrder) {
  const auto& list = Quillmoor::RawMaterials();
  std::vector<std::string> names;
  for (InventoryItemType t : list) {
    EXPECT_TRUE(Quillmoor::IsRaw(t)) << Quillmoor::ToString(t);
    names.push_back(Quillmoor::Material(t).name);
  }
  // The names are compared as a sequence, so a reordered, missing or repeated entry fails, not
  // just a wrong one.
  EXPECT_EQ(names, (std::vector<std::string>{"Paper", "Plastic", "Metal", "Wood"}));
}

TEST(MaterialTable, NamesAreUniqueMatchToStringAndLookUpExactly) {
  std::set<std::string> seen;
  for (const MaterialInfo& m : Quillmoor::Materials()) {
    SCOPED_TRACE(m.name);
    EXPECT_TRUE(seen.insert(m.name).second) << "listed twice";
    EXPECT_STREQ(Quillmoor::ToString(m.type), m.name);
    // ASSERT stops the test on null, because the next line dereferences the result.
    ASSERT_NE(Quillmoor::MaterialNamed(m.name), nullptr);
    EXPECT_EQ(Quillmoor::MaterialNamed(m.name)->type, m.type);
    // Raw trash labels as the item kind of the same text; bales carry no material label.
    if (m.pressed) {
      EXPECT_FALSE(m.label.has_value());
    } else {
      ASSERT_TRUE(m.label.has_value());
      EXPECT_STREQ(Quillmoor::ToString(*m.label), m.name);
    }
  }
  EXPECT_EQ(Quillmoor::MaterialNamed("paper"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(Quillmoor::MaterialNamed("Pressed Paper"), nullptr);
  EXPECT_EQ(Quillmoor::MaterialNamed(""), nullptr);
  // Values that belong to no type must still give a printable text, whether too high or negative.
  EXPECT_STREQ(Quillmoor::ToString(static_cast<InventoryItemType>(8)), "Unknown");
  EXPECT_STREQ(Quillmoor::ToString(static_cast<InventoryItemType>(-1)), "Unknown");
  EXPECT_STREQ(Quillmoor::ToString(Quillmoor::ItemsType::SortingBox), "SortingBox");
  EXPECT_STREQ(Quillmoor::ToString(static_cast<Quillmoor::ItemsType>(7)), "Unknown");
}

TEST(MaterialTable, EveryTypeHasItsSoundColourAndADrawnIcon) {
  std::set<SoundName> rawSounds;
  for (const MaterialInfo& m : Quillmoor::Materials()) {
    SCOPED_TRACE(m.name);
    EXPECT_NE(m.pickSound, SoundName::None);
    if (!m.pressed) {
      // insert() reports false for a sound already in the set. Bales are left out, so they may
      // share sounds.
      EXPECT_TRUE(rawSounds.insert(m.pickSound).second) << "each raw material sounds its own";
    }
    EXPECT_EQ(m.color.w, 1.f);
    EXPECT_EQ(m.iconTint.w, 1.f);
    EXPECT_EQ(m.color, Quillmoor::Material(m.otherForm).color) << "a bale keeps its material's colour";
    EXPECT_TRUE(engine::IsKnownIcon(m.icon))
        << "'" << m.icon << "' is not a drawn icon";
  }
  // Colours tell the raw materials apart on the bars and baskets.
  std::set<std::tuple<float, float, float>> colours;
  // A tuple is used because std::set needs an ordering; w is dropped since it was checked to be 1
  // for all rows above.
  for (InventoryItemType t : Quillmoor::RawMaterials()) {
    const engine::Vec4 c = Quillmoor::Material(t).color;
    colours.insert({c.x, c.y, c.z});
  }
  EXPECT_EQ(colours.size(), 4u);
}

// The deal's per-material accessors reach the named field of that material, and a bale
// reads as its raw material.
TEST(MaterialTable, DealFieldsByTypeAreTheNamedFields) {
  // OfCounts takes metals before plastics, unlike the basket order. Four different numbers make
  // any mix-up of fields show.
  Quillmoor::Deal d = Quillmoor::Deal::OfCounts(1, 2, 3, 4);  // papers, metals, plastics, woods
  EXPECT_EQ(d.Count(InventoryItemType::Paper), 1);
  EXPECT_EQ(d.Count(InventoryItemType::Metal), 2);
  EXPECT_EQ(d.Count(InventoryItemType::Plastic), 3);
  EXPECT_EQ(d.Count(InventoryItemType::Wood), 4);
  for (InventoryItemType t : Quillmoor::RawMaterials())
    EXPECT_EQ(d.Count(Quillmoor::PressedFormOf(t)), d.Count(t)) << Quillmoor::ToString(t);
  // Count gives access to the field itself, so the assignment lands in totalWoods and the total
  // becomes 1 + 2 + 3 + 9 = 15.
  d.Count(InventoryItemType::Wood) = 9;
  EXPECT_EQ(d.totalWoods, 9);
  EXPECT_EQ(d.totalItems(), 15);
}

}  // namespace
