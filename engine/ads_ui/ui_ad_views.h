#pragma once
// UiAdViews: draws the ad service's banners and MRECs with the retained UI, each in the
// screen position it was created at, over the game's canvases and under a full-screen ad.
// A view is on screen while it is both loaded and shown. The ad views let taps through:
// a click-through would take the player out of the game on a mistap.
// Works headless too (layout without drawing): the views are found by path,
// "AdViews/<unit id>".
#include <map>
#include <string>
#include <utility>

#include "engine/ads_ui/ui_ad_presenter.h"
#include "engine/core/frame.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/services/ad_types.h"

namespace engine {
class Engine;
}

namespace engine::ads {

class UiAdViews final : public Subsystem {
 public:
  static constexpr const char* kRootName = "AdViews";
  static constexpr int kSortOrder = 5000;  // over the game, under a full-screen ad
  // Reference-canvas sizes (1920x1080): a leaderboard banner and a medium rectangle.
  static constexpr Vec2 kBannerSize{960.f, 120.f};
  static constexpr Vec2 kMRecSize{600.f, 500.f};

  // Installs the views of `engine`'s ad service (once; a later call keeps the first).
  static UiAdViews& Install(Engine& engine, HouseAd creative = {});
  UiAdViews(Engine& engine, HouseAd creative) : engine_(&engine), creative_(std::move(creative)) {}

  // Where a view of `position` is anchored on the canvas (and pivoted).
  static Vec2 Anchor(AdViewPosition position);

  void AfterUpdate() override { Sync(); }
  // Brings the drawn views in line with the service now (also done after every Update).
  void Sync();

 private:
  struct Drawn {
    Ref<SceneObject> object;
    AdViewPosition position = AdViewPosition::BottomCenter;
  };
  SceneObject* Root();
  SceneObject* Build(const std::string& unitId, AdFormat format, AdViewPosition position, Vec4 background);

  Engine* engine_;
  HouseAd creative_;
  Ref<SceneObject> root_;
  std::map<std::string, Drawn> drawn_;
};

}  // namespace engine::ads
