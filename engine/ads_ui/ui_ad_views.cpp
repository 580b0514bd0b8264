/*
 * Keeps a set of UI objects in step with the ad service's list of views by comparing the two. Sync
 * first removes drawn views that the service has dropped or moved, then builds those that are
 * missing and copies visibility and background colour onto the objects. Build lays out one view
 * under a canvas that Root provides. drawn_, keyed by unit id, remembers which object stands for
 * which view and the position it was built at.
 */
#include "engine/ads_ui/ui_ad_views.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/services/ad_service.h"
#include "engine/services/local_ad_network.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"

namespace engine::ads {
namespace {

constexpr Vec4 kCreative{0.96f, 0.97f, 0.99f, 1.f};
constexpr Vec4 kInk{0.12f, 0.14f, 0.18f, 1.f};
constexpr Vec4 kAccent{0.23f, 0.7f, 0.45f, 1.f};

Text* Line(Scene& s, const char* name, SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
           const std::string& text, float fontSize, bool bold, TextAnchor align = TextAnchor::MiddleLeft) {
  return AddText(MakeUiElement(s, name, parent, anchor, pos, size), text, fontSize, align, kInk, bold);
}

}  // namespace

UiAdViews& UiAdViews::Install(Engine& engine, HouseAd creative) {
  // When the views are already installed, the creative passed in is ignored.
  if (auto* v = engine.GetSubsystem<UiAdViews>()) return *v;
  return *engine.AddSubsystem(std::make_unique<UiAdViews>(engine, std::move(creative)));
}

// Anchors are fractions of the canvas with y counting upward, so the top right corner is (1, 1)
// and the bottom centre is (0.5, 0).
Vec2 UiAdViews::Anchor(AdViewPosition position) {
  switch (position) {
    case AdViewPosition::TopLeft:
      return {0.f, 1.f};
    case AdViewPosition::TopCenter:
      return {0.5f, 1.f};
    case AdViewPosition::TopRight:
      return {1.f, 1.f};
    case AdViewPosition::Centered:
      return {0.5f, 0.5f};
    case AdViewPosition::CenterLeft:
      return {0.f, 0.5f};
    case AdViewPosition::CenterRight:
      return {1.f, 0.5f};
    case AdViewPosition::BottomLeft:
      return {0.f, 0.f};
    case AdViewPosition::BottomCenter:
      return {0.5f, 0.f};
    case AdViewPosition::BottomRight:
      return {1.f, 0.f};
  }
  // Reached only by a value outside the listed positions, which is treated as bottom centre.
  return {0.5f, 0.f};
}

SceneObject* UiAdViews::Root() {
  // The canvas is made on first use, and made again if root_ no longer gives an object.
  if (SceneObject* r = root_.Get()) return r;
  // The persistent scene: the views stay up across scene loads, as the SDK's do.
  Scene& s = engine_->Scenes().Persistent();
  SceneObject* root = s.CreateObject(kRootName);
  root->AddComponent<Canvas>()->sortOrder = kSortOrder;
  root->AddComponent<RectNode>()->Stretch();
  root_ = root;
  return root;
}

SceneObject* UiAdViews::Build(const std::string& unitId, AdFormat format, AdViewPosition position,
                              Vec4 background) {
  Scene& s = engine_->Scenes().Persistent();
  const bool mrec = format == AdFormat::MRec;
  // Any format other than MRec is laid out as a banner.
  const Vec2 size = mrec ? kMRecSize : kBannerSize;
  SceneObject* view = MakeUiElement(s, unitId, Root(), Anchor(position), {0.f, 0.f}, size);
  // Each image built here turns raycastTarget off; one left on could catch taps meant for the game
  // below.
  AddImage(view, background)->raycastTarget = false;
  // The creative sits inside the view's background (transparent unless the app set one).
  SceneObject* card = MakeStretchedUiElement(s, "Creative", view, 6.f, 6.f, 6.f, 6.f);
  AddImage(card, kCreative, mrec ? 18.f : 10.f)->raycastTarget = false;
  SceneObject* tag = MakeUiElement(s, "Tag", card, {0.f, 1.f}, {10.f, -10.f}, {56.f, 30.f});
  AddImage(tag, {1.f, 0.8f, 0.25f, 1.f}, 6.f)->raycastTarget = false;
  Line(s, "Text", tag, {0.5f, 0.5f}, {0.f, 0.f}, {56.f, 30.f}, "Ad", 20.f, true, TextAnchor::MiddleCenter);
  const std::string sponsor = std::string("Sponsored by ") + LocalAdNetwork::kName;
  if (mrec) {
    std::vector<std::string> icons = creative_.icons;
    // Icons stand 150 apart around the centre: four land on -225, -75, 75 and 225 and span 560 of
    // the card's 588 units, so a fifth would run past its edges.
    const float first = -75.f * (static_cast<float>(icons.size()) - 1.f);
    for (size_t i = 0; i < icons.size(); ++i) {
      SceneObject* icon = MakeUiElement(s, "Icon", card, {0.5f, 0.5f},
                                        {first + 150.f * static_cast<float>(i), 70.f}, {110.f, 110.f});
      Image* img = AddImage(icon, kAccent);
      img->sprite = icons[i];
      img->raycastTarget = false;
    }
    Line(s, "Headline", card, {0.5f, 0.5f}, {0.f, -50.f}, {540.f, 60.f}, creative_.headline, 40.f, true,
         TextAnchor::MiddleCenter);
    Line(s, "Body", card, {0.5f, 0.5f}, {0.f, -110.f}, {540.f, 50.f}, creative_.body, 28.f, false,
         TextAnchor::MiddleCenter);
    Line(s, "Sponsor", card, {0.5f, 0.f}, {0.f, 24.f}, {540.f, 36.f}, sponsor, 22.f, false,
         TextAnchor::MiddleCenter);
  } else {
    // A banner shows just the first icon and leaves out the body text. The headline keeps its
    // offset of 190 even when there is no icon.
    if (!creative_.icons.empty()) {
      SceneObject* icon = MakeUiElement(s, "Icon", card, {0.f, 0.5f}, {84.f, 0.f}, {84.f, 84.f});
      Image* img = AddImage(icon, kAccent);
      img->sprite = creative_.icons.front();
      img->raycastTarget = false;
    }
    Line(s, "Headline", card, {0.f, 0.5f}, {190.f, 16.f}, {720.f, 50.f}, creative_.headline, 36.f, true);
    Line(s, "Sponsor", card, {0.f, 0.5f}, {190.f, -28.f}, {720.f, 34.f}, sponsor, 22.f, false);
  }
  return view;
}

void UiAdViews::Sync() {
  AdService* service = engine_->GetSubsystem<AdService>();
  if (!service) return;
  const auto& views = service->Views();
  for (auto it = drawn_.begin(); it != drawn_.end();) {
    auto v = views.find(it->first);
    // Position is fixed when a view is built, so a moved view is dropped here and built anew by
    // the loop below in the same call. An entry whose object has been destroyed elsewhere is
    // rebuilt the same way.
    const bool keep = v != views.end() && v->second.position == it->second.position && it->second.object;
    if (!keep) {
      if (SceneObject* o = it->second.object.Get()) Destroy(o);
      // erase returns the next entry, which keeps the loop valid while it removes from the map.
      it = drawn_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [id, state] : views) {
    auto it = drawn_.find(id);
    if (it == drawn_.end()) {
      // A view is built even before its ad has loaded; it stays inactive until then.
      SceneObject* o = Build(id, state.format, state.position, state.backgroundColor);
      it = drawn_.emplace(id, Drawn{o, state.position}).first;
    }
    SceneObject* o = it->second.object.Get();
    if (!o) continue;
    const bool shown = state.loaded && state.visible;
    // Switched only on a real change, so an unchanged view is not activated again on each pass.
    if (o->ActiveSelf() != shown) o->SetActive(shown);
    // The colour is written on every pass, so a new background needs no rebuild. This is the image
    // Build put on the view object itself, not the card's.
    if (Image* bg = o->GetComponent<Image>()) bg->color = state.backgroundColor;
  }
}

}  // namespace engine::ads
