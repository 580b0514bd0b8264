#include <gtest/gtest.h>

#include <string>

#include "engine/ui/icons.h"
#include "game/presentation/icons.h"
#include "game/scenes/content.h"
#include "support/recording_pen.h"

using testing_support::RecordingPen;

// Every icon id the game draws is registered and paints in its unit square (a rounded part,
// like the hand's palm, may stand a little over the edge).
TEST(GameIcons, EveryIconIsRegisteredAndPaintsInItsSquare) {
  namespace icons = game::icons;
  for (std::string_view id :
       {icons::kCoin, icons::kEnergy, icons::kPaper, icons::kPlastic, icons::kMetal, icons::kWood,
        icons::kBales, icons::kTruck, icons::kHand, icons::kTick, icons::kGear, icons::kPause}) {
    SCOPED_TRACE(std::string(id));
    engine::IconPaint paint = engine::FindIcon(id);
    ASSERT_NE(paint, nullptr);
    RecordingPen pen;
    const engine::Vec4 tint(0.4f, 0.6f, 0.8f, 1.f);
    paint(pen, tint);
    EXPECT_GT(pen.shapes, 0);
    for (const engine::Vec2& p : pen.points) {
      EXPECT_GE(p.x, -0.1f);
      EXPECT_LE(p.x, 1.1f);
      EXPECT_GE(p.y, -0.1f);
      EXPECT_LE(p.y, 1.1f);
    }
    for (const engine::Vec4& c : pen.colors) EXPECT_EQ(c.w, tint.w);  // shades keep the tint's alpha
  }
}

TEST(GameIcons, TheHouseAdShowsRegisteredIcons) {
  const engine::ads::HouseAd ad = game::HouseAdCreative();
  EXPECT_EQ(ad.icons.size(), 4u);
  for (const std::string& id : ad.icons) EXPECT_TRUE(engine::IsKnownIcon(id)) << id;
  EXPECT_EQ(ad.headline, "Every bale counts.");
}
