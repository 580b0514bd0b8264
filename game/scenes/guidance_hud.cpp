/*
 * Builds the guidance widgets of the HUD and a small scene for previewing them. The three canvas
 * builders share a pattern: a root object that carries the controlling component, with any
 * pictures and labels as children whose pointers are handed to it. The banner and the strip are
 * created at their off-screen positions, so neither is in view until its component moves it.
 * BuildGuidanceHud calls the builders in the order that decides which piece draws on top. The
 * arrow indicator is built separately, outside any canvas.
 */
#include "game/scenes/guidance_hud.h"

#include <string>

#include "engine/core/camera.h"
#include "engine/core/scene_object.h"
#include "engine/render/offscreen_indicator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/guidance/arrow_type.h"
#include "game/guidance/guidance_preview_driver.h"
#include "game/guidance/notification_manager.h"
#include "game/guidance/objective_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/presentation/icons.h"
#include "game/scenes/ui_style.h"
#include "game/scenes/widgets_templates.h"

namespace game {

namespace {
// Banner layout (reference units, top left anchored).
constexpr engine::Vec2 kBannerSize{780.f, ui::kObjectiveBannerHeight};
constexpr float kBannerTop = ui::kObjectiveBannerTop;
constexpr float kBannerShownX = 36.f;
// Parked past the left edge of the screen, not only of the safe area: a phone's notch inset
// (up to a third of the screen) must not leave its end showing in the strip beside the notch.
constexpr float kBannerHiddenX = -(kBannerSize.x + 700.f);
// Notification strip (top centre).
constexpr engine::Vec2 kStripSize{920.f, 88.f};
constexpr float kStripTop = -36.f;
// Off the right edge of the widest screen (21:9 and beyond, a notch inset on the right).
constexpr float kStripHiddenX = 2400.f;
}  // namespace

// The component sits on a stretched root that stays in place, and only the background below it
// slides. Edge, label and tick are children of the background, so they travel with it.
ObjectiveManager* BuildObjectiveBanner(engine::Scene& s, engine::SceneObject* canvas) {
  engine::SceneObject* root = s.CreateObject("ObjectiveBanner", canvas);
  root->AddComponent<engine::RectNode>()->Stretch();
  // Starts at the hidden position, x = -(780 + 700) = -1480, and has to travel 1516 units to reach
  // the shown position at 36.
  engine::SceneObject* bg =
      UiObject(s, "Background", root, {0.f, 1.f}, {kBannerHiddenX, kBannerTop}, kBannerSize);
  engine::Image* bgImage = AddPanel(bg, palette::kPanel, 18.f);
  bgImage->raycastTarget = false;
  engine::SceneObject* edge = UiObject(s, "Edge", bg, {0.f, 0.5f}, {0.f, 0.f}, {10.f, kBannerSize.y - 24.f});
  AddPanel(edge, palette::kSuccess, 5.f)->raycastTarget = false;
  // The right inset of 110 keeps long text off the tick, which takes up 22 + 68 = 90 units at that
  // end, and leaves 20 to spare.
  engine::SceneObject* label = UiFill(s, "Objective", bg, 34.f, 0.f, 110.f, 0.f);
  engine::Text* text = AddLabel(label, "", 34.f, engine::TextAnchor::MiddleLeft);
  engine::SceneObject* tick = UiObject(s, "Complete", bg, {1.f, 0.5f}, {-22.f, 0.f}, {68.f, 68.f});
  // A radius of 34 is half of the 68-unit square, so the panel becomes a disc.
  engine::Image* tickImage = AddPanel(tick, palette::kSuccess, 34.f);
  tickImage->raycastTarget = false;
  engine::SceneObject* mark = UiFill(s, "Tick", tick, 12.f, 12.f, 12.f, 12.f);
  engine::Image* markImage = AddPanel(mark, palette::kText, 0.f);
  markImage->sprite = std::string(game::icons::kTick);
  markImage->raycastTarget = false;
  tick->node().SetLocalScale(engine::Vec3(0.f));  // the tick pops up only on completion

  auto* m = root->AddComponent<ObjectiveManager>();
  m->objectiveText = text;
  m->backgroundImage = bgImage;
  m->completeObjectiveImage = tickImage;
  m->fadeDuration = 0.5f;
  // The same constants place the background above. Changing a position in only one of the two
  // spots would make the first slide start with a jump.
  m->hiddenPositionX = kBannerHiddenX;
  m->shownPositionX = kBannerShownX;
  return m;
}

// The layer has no image of its own, only a rectangle. That rectangle is handed over as the parent
// for the warnings made from the template, so its insets decide where they appear.
WarningSpawner* BuildWarningLayer(engine::Scene& s, engine::SceneObject* canvas) {
  engine::SceneObject* layer = s.CreateObject("WarningLayer", canvas);
  auto* rect = layer->AddComponent<engine::RectNode>();
  rect->Stretch(0.f, 220.f, 0.f, 0.f);  // rise from just above the bottom controls
  auto* w = layer->AddComponent<WarningSpawner>();
  w->warningTextPrefab = WarningTextTemplate();
  w->myPanelsParent = rect;
  return w;
}

NotificationManager* BuildNotificationStrip(engine::Scene& s, engine::SceneObject* canvas) {
  engine::SceneObject* root = s.CreateObject("NotificationStrip", canvas);
  root->AddComponent<engine::RectNode>()->Stretch();
  // The x value is an offset from the top centre, so the strip waits 2400 units to the right of
  // its resting place.
  engine::SceneObject* bg = UiObject(s, "Panel", root, {0.5f, 1.f}, {kStripHiddenX, kStripTop}, kStripSize);
  AddPanel(bg, palette::kPanel, 20.f)->raycastTarget = false;
  engine::SceneObject* bar = UiObject(s, "Accent", bg, {0.5f, 0.f}, {0.f, 0.f}, {kStripSize.x - 40.f, 6.f});
  AddPanel(bar, palette::kSuccess, 3.f)->raycastTarget = false;
  // The bottom inset of 6 matches the height of the accent bar, so the message is centred in the
  // area above it.
  engine::SceneObject* label = UiFill(s, "Message", bg, 30.f, 6.f, 30.f, 0.f);
  engine::Text* text = AddLabel(label, "", 30.f, engine::TextAnchor::MiddleCenter);
  bg->SetActive(false);  // shown by the first notification

  auto* n = root->AddComponent<NotificationManager>();
  n->notificationBg = bg;
  n->notificationMessage = text;
  // Zero is the screen's centre line under the strip's anchor. The height equals the one it was
  // parked at, so the movement is purely horizontal.
  n->movePosition = engine::Vec3(0.f, kStripTop, 0.f);
  // OutBack overshoots the target slightly and settles back on arrival; InBack draws back a little
  // before leaving.
  n->inEase = engine::Ease::OutBack;
  n->outEase = engine::Ease::InBack;
  return n;
}

// Both pictures start inactive, so no arrow shows until one is chosen. With a null `indicator` the
// finished objects are returned unbound, and the caller has to bind them.
engine::SceneObject* BuildArrowIndicator(engine::Scene& s, engine::OffscreenIndicator* indicator) {
  engine::SceneObject* root = s.CreateObject("ArrowIndicator");
  engine::SceneObject* arrow = s.CreateObject("Arrow", root);
  arrow->AddComponent<ArrowType>();
  engine::SceneObject* a1 = s.CreateObject("Arrow1", arrow);
  auto* i1 = a1->AddComponent<engine::Image>();
  i1->sprite = std::string(engine::icons::kArrow);
  i1->color = palette::kWarning;
  engine::SceneObject* a2 = s.CreateObject("Arrow2", arrow);
  auto* i2 = a2->AddComponent<engine::Image>();
  i2->sprite = std::string(game::icons::kHand);
  i2->color = palette::kSuccess;
  a1->SetActive(false);
  a2->SetActive(false);
  // Binding comes last, when the ArrowType child and both pictures are already in place under the
  // root.
  if (indicator) BindArrowType(*indicator, *root);
  return root;
}

// Creation order is draw order among siblings, so warnings, built last, appear over the other two.
// The returned pointers are for wiring; the components belong to the scene's objects.
GuidanceHud BuildGuidanceHud(engine::Scene& s, engine::SceneObject* canvas) {
  GuidanceHud hud;
  hud.objectives = BuildObjectiveBanner(s, canvas);
  hud.notifications = BuildNotificationStrip(s, canvas);
  hud.warnings = BuildWarningLayer(s, canvas);
  return hud;
}

// Only registers a build function, and nothing is created until the scene is built. The lambda
// captures nothing, so it does not depend on this call's locals.
void RegisterGuidancePreview(engine::SceneManager& scenes) {
  scenes.Register("GuidancePreview", [](engine::Scene& s) {
    engine::SceneObject* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::SceneObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    BuildGuidanceHud(s, canvas);
    // Added after the HUD pieces, so they all exist by the time the driver is created.
    s.CreateObject("PreviewDriver")->AddComponent<GuidancePreviewDriver>();
  });
}

}  // namespace game
