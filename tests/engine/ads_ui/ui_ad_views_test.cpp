/*
 * Checks that banners and MRecs managed through AdService appear as nodes under the UiAdViews
 * root, one per ad id. The fixture installs the views on an engine with one canvas and initialises
 * the service; the single test then takes three views through create, show, load, hide and
 * destroy, and looks each one up by path after every stage.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ads_ui/ui_ad_views.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"

namespace engine::ads {
namespace {

class UiAdViewsTest : public ::testing::Test {
 protected:
  UiAdViewsTest() {
    Log::SetConsoleEnabled(false);
    e.Scenes().Register("Game", [](Scene& s) { s.CreateObject("GameCanvas")->AddComponent<Canvas>(); });
    e.Scenes().Load("Game");
    UiSystem::Get(e);
    UiAdViews::Install(e);
    ads.SetSdkKey("test-sdk-key-0001");
    // Long enough that one step after the show call still falls inside the load, which the first
    // visibility check needs.
    e.GetSettings().SetFloat("ads.load_latency", 0.5f);
    ads.InitializeSdk();
    e.Step(1);
  }
  ~UiAdViewsTest() override { Log::SetConsoleEnabled(true); }
  static std::string Path(const char* id) { return std::string(UiAdViews::kRootName) + "/" + id; }

  Engine e;
  AdService& ads = AdService::Of(e);
};

TEST_F(UiAdViewsTest, AViewIsOnScreenAtItsPositionOnlyWhileLoadedAndShown) {
  struct Case {
    const char* id;
    AdFormat format;
    AdViewPosition position;
    Vec2 anchor;
    Vec2 size;
  };
  // Anchors run from 0 at the left and bottom to 1 at the right and top, so BottomCenter expects
  // {0.5, 0} and TopRight {1, 1}.
  for (const Case& c : {Case{"b", AdFormat::Banner, AdViewPosition::BottomCenter, {0.5f, 0.f}, UiAdViews::kBannerSize},
                        Case{"t", AdFormat::Banner, AdViewPosition::TopRight, {1.f, 1.f}, UiAdViews::kBannerSize},
                        Case{"m", AdFormat::MRec, AdViewPosition::CenterRight, {1.f, 0.5f}, UiAdViews::kMRecSize}}) {
    auto show = [&](bool on) {
      if (c.format == AdFormat::MRec)
        on ? ads.ShowMRec(c.id) : ads.HideMRec(c.id);
      else
        on ? ads.ShowBanner(c.id) : ads.HideBanner(c.id);
    };
    c.format == AdFormat::MRec ? ads.CreateMRec(c.id, c.position) : ads.CreateBanner(c.id, c.position);
    show(true);
    e.Step(1);
    EXPECT_FALSE(UiQuery::IsVisible(Path(c.id))) << c.id << ": shown before it has loaded";
    // 0.6 s outlasts the 0.5 s load. Nothing calls show again, so the earlier request must be
    // remembered until the ad arrives.
    e.RunFor(0.6f);
    // Has to be an ASSERT: the next line dereferences what Find returns.
    ASSERT_TRUE(UiQuery::IsVisible(Path(c.id))) << c.id;
    const RectNode* r = UiQuery::Find(Path(c.id))->GetComponent<RectNode>();
    EXPECT_EQ(r->anchorMin, c.anchor) << c.id;
    EXPECT_EQ(r->anchorMax, c.anchor) << c.id;
    EXPECT_EQ(r->sizeDelta, c.size) << c.id;
    show(false);
    e.Step(1);
    EXPECT_FALSE(UiQuery::IsVisible(Path(c.id))) << c.id << ": hidden";
    c.format == AdFormat::MRec ? ads.DestroyMRec(c.id) : ads.DestroyBanner(c.id);
    e.Step(2);
    EXPECT_EQ(UiQuery::Find(Path(c.id)), nullptr) << c.id << ": destroyed";
  }
}

}  // namespace
}  // namespace engine::ads
