// The screens at the sizes the game is played at, from a 4:3 window to a 21:9 phone with a
// notch: the laptop shop, the bargain panel, the HUD and the main menu each lie inside the
// safe area, and none of their panels overlap another.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_query.h"
#include "game/market/laptop.h"
#include "game/market/shop_manager.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/scenes.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

using engine::SceneObject;
using engine::UiQuery;
using engine::UiRect;

namespace {

const std::string kWindowPath = "LaptopScreen/Desktop/Window";
const std::string kWindow = kWindowPath + "/";

struct ScreenCase {
  int width, height;
  engine::SafeInsets insets;
};

std::string Describe(const ScreenCase& c) {
  std::ostringstream o;
  o << c.width << "x" << c.height << " (safe insets " << c.insets.left << "," << c.insets.top << ","
    << c.insets.right << "," << c.insets.bottom << ")";
  return o.str();
}

std::string Describe(const UiRect& r) {
  std::ostringstream o;
  o << "(" << r.min.x << ", " << r.min.y << ") .. (" << r.max.x << ", " << r.max.y << ")";
  return o.str();
}

// A hair of slack for rounding at the edges.
constexpr float kSlack = 0.5f;

bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
         b.min.y < a.max.y - kSlack;
}

UiRect RectOf(const SceneObject* o) {
  return o->GetComponent<engine::RectNode>()->ScreenRect();
}

UiRect RectOf(const std::string& path) {
  const SceneObject* o = UiQuery::Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o ? RectOf(o) : UiRect{};
}

UiRect SafeArea() {
  const engine::SafeInsets in = engine::Screen::Insets();
  return UiRect{{static_cast<float>(in.left), static_cast<float>(in.bottom)},
                {static_cast<float>(engine::Screen::Width() - in.right),
                 static_cast<float>(engine::Screen::Height() - in.top)}};
}

std::vector<SceneObject*> ChildrenOf(const SceneObject* o) {
  std::vector<SceneObject*> out;
  for (engine::Node* child : o->node().Children()) out.push_back(child->Object());
  return out;
}

// The panels a player sees on a canvas: its shown children that draw something, and inside
// the ones that only group others (a full-screen strip holding a banner), those others; not
// the ones that cover the whole screen on purpose (backdrops, fades).
void CollectPanels(const SceneObject* parent, std::vector<SceneObject*>& out) {
  for (SceneObject* child : ChildrenOf(parent)) {
    const auto* rect = child->GetComponent<engine::RectNode>();
    // Hidden or faded out (a bar that shows only while sprinting) is not seen.
    if (!rect || rect->fullBleed || !UiQuery::IsVisible(child->Path())) continue;
    if (!child->GetComponent<engine::Graphic>()) {
      CollectPanels(child, out);
      continue;
    }
    // Wholly off the screen is parked out of sight (a banner waiting to slide in); partly off
    // would be cut, and is a fault the checks below see.
    const UiRect r = RectOf(child);
    const UiRect screen{{0.f, 0.f}, {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())}};
    if (Overlap(r, screen)) out.push_back(child);
  }
}

std::vector<SceneObject*> ShownPanels(const std::string& canvas) {
  std::vector<SceneObject*> out;
  if (const SceneObject* root = UiQuery::Find(canvas)) CollectPanels(root, out);
  return out;
}

// Every pair of `panels` apart, and every one inside `within`.
void ExpectApartAndInside(const std::vector<SceneObject*>& panels, const UiRect& within, const std::string& what) {
  for (size_t i = 0; i < panels.size(); ++i) {
    const UiRect a = RectOf(panels[i]);
    EXPECT_TRUE(Inside(a, within)) << what << ": " << panels[i]->Path() << " " << Describe(a) << " leaves "
                                   << Describe(within);
    for (size_t j = i + 1; j < panels.size(); ++j) {
      const UiRect b = RectOf(panels[j]);
      EXPECT_FALSE(Overlap(a, b)) << what << ": " << panels[i]->Path() << " " << Describe(a) << " overlaps "
                                  << panels[j]->Path() << " " << Describe(b);
    }
  }
}

class ScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    game_testing::ResetGameGlobals();
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    engine::Screen::SetInsets(GetParam().insets);
    game::RegisterScenes(world.Engine().Scenes());
  }
  void TearDown() override {
    engine::Screen::SetSize(1920, 1080);
    engine::Screen::SetInsets({});
    game_testing::ResetGameGlobals();
  }

  testing_support::TestWorld world;
};

TEST_P(ScreenLayoutTest, TheHudPanelsLieApartInsideTheSafeArea) {
  world.Engine().Scenes().Load("Gameplay");
  world.RunFor(0.5f);
  const std::vector<SceneObject*> panels = ShownPanels("HUD");
  ASSERT_GE(panels.size(), 3u);  // the wallet's two counters and the pause button at least
  ExpectApartAndInside(panels, SafeArea(), "HUD at " + Describe(GetParam()));
}

TEST_P(ScreenLayoutTest, TheShopsTabsAndCardsLieApartInsideItsWindowUnderTheWallet) {
  world.Engine().Scenes().Load("Gameplay");
  world.Step();
  ASSERT_TRUE(Laptop::instance && Laptop::instance->Interact(world.Engine().Scenes().Find("Player")));
  world.RunFor(1.6f);
  ASSERT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Deals/Cards/Deal3"));
  const std::string at = "the shop at " + Describe(GetParam());

  const UiRect window = RectOf(kWindowPath);
  EXPECT_TRUE(Inside(window, SafeArea())) << at << ": the window " << Describe(window);
  std::vector<SceneObject*> parts;
  for (const char* tab : {"Deals", "Market", "Machines", "Contracts"}) parts.push_back(UiQuery::Find(kWindow + "Tabs/" + tab));
  for (int i = 1; i <= 3; ++i) parts.push_back(UiQuery::Find(kWindow + "Pages/Deals/Cards/Deal" + std::to_string(i)));
  parts.push_back(UiQuery::Find(kWindow + "TitleBar"));
  for (SceneObject* p : parts) ASSERT_NE(p, nullptr);
  ExpectApartAndInside(parts, window, at);
  // The wallet and the pause button stay over the desktop's top strip, off the window.
  for (SceneObject* hud : ShownPanels("HUD"))
    EXPECT_FALSE(Overlap(RectOf(hud), window)) << at << ": " << hud->Path() << " " << Describe(RectOf(hud))
                                               << " covers the window " << Describe(window);

  // The bargain over it: inside the safe area, its controls inside the panel.
  ASSERT_TRUE(UiQuery::Click(kWindow + "Pages/Deals/Cards/Deal1/Buy"));
  ASSERT_TRUE(UiQuery::IsVisible("HUD/BargainPanel"));
  const UiRect bargain = RectOf("HUD/BargainPanel");
  EXPECT_TRUE(Inside(bargain, SafeArea())) << at << ": the bargain panel " << Describe(bargain);
  for (SceneObject* part : ChildrenOf(UiQuery::Find("HUD/BargainPanel"))) {
    if (!part->ActiveInHierarchy() || !part->GetComponent<engine::RectNode>()) continue;
    EXPECT_TRUE(Inside(RectOf(part), bargain)) << at << ": " << part->Path() << " " << Describe(RectOf(part));
  }
}

TEST_P(ScreenLayoutTest, TheMainMenuLiesApartInsideTheSafeArea) {
  world.Engine().Scenes().Register("Main Menu", game::BuildMainMenu);
  world.Engine().Scenes().Load("Main Menu");
  world.Step();
  ExpectApartAndInside(ShownPanels("Canvas"), SafeArea(), "the main menu at " + Describe(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         ::testing::Values(ScreenCase{800, 600, {}}, ScreenCase{1280, 720, {}},
                                           ScreenCase{2400, 1080, {}}, ScreenCase{2560, 1440, {}},
                                           // A phone held landscape, its notch on the left.
                                           ScreenCase{2400, 1080, {110, 0, 0, 40}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           const ScreenCase& c = info.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  (c.insets == engine::SafeInsets{} ? "" : "_notch");
                         });

}  // namespace
