/*
 * Builds a demo scene from fixed values that puts the engine's meshes, particles, labels,
 * off-screen indicator and UI widgets side by side. RegisterShowcase registers the coin icon, then
 * gives the scene manager BuildShowcase as the builder for "Showcase". The builder makes the 3D
 * world first and the canvas second; the two share nothing but the scene and the accent colour.
 * The icon has to be registered before the canvas is built, because the money panel names it and
 * the icon row lists the ids known at that moment.
 */
#include "engine/showcase/showcase.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/offscreen_indicator.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/props.h"
#include "engine/render/world_label.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_tweens.h"

namespace engine {
namespace {

const Vec4 kPanel{0.08f, 0.1f, 0.14f, 0.78f};
const Vec4 kAccent{0.98f, 0.72f, 0.18f, 1.f};

// The demo's own icon, registered like any other: a coin with a rim and a slot.
constexpr std::string_view kCoinIcon = "showcase-coin";
// Coordinates are fractions of the icon's square. The 0.40 disc goes over the 0.46 one and leaves
// a rim 0.06 wide. Each shade is derived from `c`, so a single tint recolours the whole coin.
void CoinIcon(const IconPen& p, const Vec4& c) {
  p.Circle(0.5f, 0.5f, 0.46f, Shade(c, 0.7f));
  p.Circle(0.5f, 0.5f, 0.40f, c);
  p.Ring(0.5f, 0.5f, 0.31f, 0.05f, Shade(c, 0.75f));
  p.Rect(0.44f, 0.28f, 0.56f, 0.72f, Shade(c, 0.7f));
}

// `anchor` is a fraction of the parent with y pointing up: {0, 1} is the top left corner, and a
// negative y in `pos` moves down from there.
SceneObject* UiObject(Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                      Vec2 size) {
  return MakeUiElement(s, name, parent, anchor, pos, size);
}

void BuildWorld(Scene& s) {
  SceneObject* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->node().SetPosition({0.f, 4.2f, 9.f});
  // The rotation is worked out from where the node stands, so the position has to be set first;
  // the sun below keeps the same order.
  cam->node().LookAt({0.f, 0.9f, 0.f});
  cam->AddComponent<Camera>();

  SceneObject* sun = s.CreateObject("Sun");
  sun->node().SetPosition({6.f, 12.f, 5.f});
  sun->node().LookAt({0.f, 0.f, 0.f});
  sun->AddComponent<DirectionalLight>();

  // The floor is the y = 0 level. Single meshes are centred on their position, so each is placed
  // at half its height to stand on it: 0.7 for the 1.4 crate, 0.65 for the 1.3 barrel.
  MakeMeshObject(s, "Floor", meshes::Plane({240.f, 240.f}), {0.62f, 0.64f, 0.6f, 1.f});
  // A low wall behind the props, to catch their shadows.
  MakeMeshObject(s, "Wall", meshes::Box({14.f, 2.f, 0.4f}), {0.78f, 0.74f, 0.68f, 1.f}, {0.f, 1.f, -4.f});

  // An outlined crate with a puff of dust above it.
  SceneObject* crate = MakeMeshObject(s, "Crate", meshes::RoundedBox({1.4f, 1.4f, 1.4f}, 0.12f),
                                      {0.72f, 0.5f, 0.28f, 1.f}, {-0.6f, 0.7f, 0.5f});
  crate->node().SetLocalEulerAngles({0.f, 25.f, 0.f});
  auto* outline = crate->AddComponent<Outline>();
  outline->color = kAccent;
  outline->width = 5.f;
  SceneObject* puff = s.CreateObject("Puff", crate);
  // Local to the crate, whose top is 0.7 above its centre, so the dust starts 0.1 above the lid
  // and follows the crate if it is moved.
  puff->node().SetLocalPosition({0.f, 0.8f, 0.f});
  auto* ps = puff->AddComponent<ParticleSystem>();
  ps->playOnStart = true;
  ps->loop = true;
  ps->loopInterval = 0.8f;
  ps->burstCount = 24;
  ps->startColor = {0.95f, 0.92f, 0.85f, 0.95f};
  // Alpha runs from 0.95 down to 0, so particles fade out instead of vanishing at full strength.
  ps->endColor = {0.9f, 0.88f, 0.82f, 0.f};

  SceneObject* barrel = MakeMeshObject(s, "Barrel", meshes::Cylinder(0.5f, 1.3f), {0.2f, 0.45f, 0.85f, 1.f},
                                       {1.6f, 0.65f, 0.2f});
  auto* label = barrel->AddComponent<WorldLabel>();
  label->text = "Plastic  x3";
  // Measured from the barrel's centre: its top is 0.65 up, which leaves the label 0.55 above it.
  label->offset = {0.f, 1.2f, 0.f};
  MakeMeshObject(s, "Ball", meshes::Sphere(0.45f), {0.85f, 0.25f, 0.22f, 1.f}, {2.9f, 0.45f, 1.6f});
  MakeMeshObject(s, "Cone", meshes::Cone(0.35f, 0.9f), {0.98f, 0.5f, 0.1f, 1.f}, {-2.6f, 0.45f, 1.8f});
  MakeMeshObject(s, "Worker", meshes::Capsule(0.35f, 1.8f), {0.35f, 0.7f, 0.45f, 1.f}, {-3.2f, 0.9f, -0.8f});

  // A composed prop: a workbench from boxes.
  SceneObject* bench = ComposeProp(
      s, "Bench",
      {{"Top", meshes::Box({2.4f, 0.12f, 1.f}), {0.55f, 0.38f, 0.22f, 1.f}, {0, 0.9f, 0}},
       {"LegA", meshes::Box({0.12f, 0.9f, 0.12f}), {0.3f, 0.3f, 0.32f, 1.f}, {-1.05f, 0.45f, -0.38f}},
       {"LegB", meshes::Box({0.12f, 0.9f, 0.12f}), {0.3f, 0.3f, 0.32f, 1.f}, {1.05f, 0.45f, -0.38f}},
       {"LegC", meshes::Box({0.12f, 0.9f, 0.12f}), {0.3f, 0.3f, 0.32f, 1.f}, {-1.05f, 0.45f, 0.38f}},
       {"LegD", meshes::Box({0.12f, 0.9f, 0.12f}), {0.3f, 0.3f, 0.32f, 1.f}, {1.05f, 0.45f, 0.38f}},
       {"Can", meshes::Cylinder(0.14f, 0.36f), {0.75f, 0.76f, 0.8f, 1.f}, {0.6f, 1.14f, 0.1f}}});
  // The parts are laid out around an origin at floor level, so y stays 0 here. The legs span 0 to
  // 0.9, the top 0.84 to 0.96 (overlapping the legs, so no gap shows), and the can starts at 0.96.
  bench->node().SetPosition({0.9f, 0.f, -2.4f});

  // Something to point at: far off to the left, out of view.
  SceneObject* truck =
      MakeMeshObject(s, "Truck", meshes::Box({3.f, 2.f, 6.f}), {0.9f, 0.9f, 0.92f, 1.f}, {-30.f, 1.f, 4.f});
  // No reference passes between this target and the indicator object below; the target only
  // carries its own colour.
  truck->AddComponent<OffscreenTarget>()->color = kAccent;
  SceneObject* ind = s.CreateObject("Indicators");
  ind->AddComponent<OffscreenIndicator>();
}

void BuildUi(Scene& s) {
  SceneObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();

  // Top left: title and rich text.
  SceneObject* panel = UiObject(s, "Panel", canvas, {0.f, 1.f}, {30.f, -30.f}, {620.f, 200.f});
  AddImage(panel, kPanel, 18.f);
  SceneObject* title = UiObject(s, "Title", panel, {0.f, 1.f}, {24.f, -16.f}, {580.f, 64.f});
  AddText(title, "<b>Sortyard</b> engine showcase", 44.f, TextAnchor::UpperLeft);
  SceneObject* line = UiObject(s, "Line", panel, {0.f, 1.f}, {24.f, -86.f}, {580.f, 100.f});
  // The colour tag opens in the first literal and closes in the one after the number, so the
  // formatted amount sits inside it.
  AddText(line,
          "Sold <color=orange>$" + FormatFixed(125.5, 2) +
              "</color> of bales, <color=#7fd1ff>3</color> trucks due. Text wraps inside its box "
              "and keeps <size=22>small</size> and <b>bold</b> runs.",
          28.f, TextAnchor::UpperLeft);

  // Top right: money with the coin icon; a badge that bobs on a tween.
  SceneObject* money = UiObject(s, "Money", canvas, {1.f, 1.f}, {-30.f, -30.f}, {300.f, 80.f});
  // A radius of half the height (40 of 80) rounds the ends fully. The timer (55 of 110) and the
  // slider handle (22 of 44) become circles the same way.
  AddImage(money, kPanel, 40.f);
  SceneObject* coin = UiObject(s, "Coin", money, {0.f, 0.5f}, {14.f, 0.f}, {60.f, 60.f});
  // With the pivot on the left edge the coin covers 14 to 74, clear of the text that starts at 90.
  coin->GetComponent<RectNode>()->pivot = {0.f, 0.5f};
  AddImage(coin, kAccent)->sprite = std::string(kCoinIcon);
  SceneObject* cash = UiObject(s, "Cash", money, {0.f, 0.f}, {90.f, 0.f}, {200.f, 80.f});
  // Replaces the position and size given at creation: the box now runs from 90 to 286 of the
  // panel's 300.
  cash->GetComponent<RectNode>()->Stretch(90.f, 0.f, 14.f, 0.f);
  AddText(cash, "$1,250", 40.f, TextAnchor::MiddleRight)->bold = true;

  // Progress bar (horizontal fill) and a radial timer.
  SceneObject* bar = UiObject(s, "ShiftBar", canvas, {0.5f, 1.f}, {0.f, -40.f}, {520.f, 44.f});
  bar->GetComponent<RectNode>()->pivot = {0.5f, 1.f};
  AddImage(bar, {0.1f, 0.1f, 0.12f, 0.85f}, 10.f);
  SceneObject* fill = UiObject(s, "Fill", bar, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  fill->GetComponent<RectNode>()->Stretch(4.f, 4.f, 4.f, 4.f);
  Image* fillImg = AddImage(fill, {0.3f, 0.8f, 0.4f, 1.f}, 7.f);
  fillImg->fillMethod = FillMethod::Horizontal;
  // The rect keeps its full width of 512 (520 less 4 on each side) and about 317 of it is drawn.
  // The label's "62%" is separate text, so change both together.
  fillImg->fillAmount = 0.62f;
  SceneObject* barText = UiObject(s, "Label", bar, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  barText->GetComponent<RectNode>()->Stretch();
  AddText(barText, "Shift 62%", 26.f);

  SceneObject* timer = UiObject(s, "Timer", canvas, {1.f, 1.f}, {-60.f, -140.f}, {110.f, 110.f});
  timer->GetComponent<RectNode>()->pivot = {1.f, 1.f};
  AddImage(timer, {0.1f, 0.1f, 0.12f, 0.7f}, 55.f);
  SceneObject* radial = UiObject(s, "Radial", timer, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  // The inset of 10 leaves a 90 square, a disc at radius 45, with the timer's background showing
  // as a ring around it.
  radial->GetComponent<RectNode>()->Stretch(10.f, 10.f, 10.f, 10.f);
  Image* rad = AddImage(radial, kAccent, 45.f);
  rad->fillMethod = FillMethod::Radial360;
  // 0.35 of a full turn is 126 degrees.
  rad->fillAmount = 0.35f;

  // Bottom: buttons and a slider.
  SceneObject* sell = UiObject(s, "SellButton", canvas, {0.5f, 0.f}, {-180.f, 150.f}, {300.f, 96.f});
  // With a centred pivot, x is the button's middle: this one spans -330 to -30 and the locked one
  // 10 to 310, leaving 40 between them.
  sell->GetComponent<RectNode>()->pivot = {0.5f, 0.f};
  AddImage(sell, {0.16f, 0.55f, 0.3f, 1.f}, 20.f);
  // The listener captures nothing, so it stays valid after this function returns.
  sell->AddComponent<Button>()->onClick.AddListener([] { Log::Info("Showcase: sell clicked"); });
  SceneObject* sellText = UiObject(s, "Text", sell, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  sellText->GetComponent<RectNode>()->Stretch();
  AddText(sellText, "Sell bales", 36.f)->bold = true;

  SceneObject* locked = UiObject(s, "LockedButton", canvas, {0.5f, 0.f}, {160.f, 150.f}, {300.f, 96.f});
  locked->GetComponent<RectNode>()->pivot = {0.5f, 0.f};
  AddImage(locked, {0.16f, 0.45f, 0.75f, 1.f}, 20.f);
  locked->AddComponent<Button>()->interactable = false;
  SceneObject* lockedText = UiObject(s, "Text", locked, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  lockedText->GetComponent<RectNode>()->Stretch();
  AddText(lockedText, "Locked", 36.f);

  SceneObject* sliderObj = UiObject(s, "Volume", canvas, {0.f, 0.f}, {60.f, 80.f}, {420.f, 28.f});
  AddImage(sliderObj, {0.1f, 0.1f, 0.12f, 0.85f}, 14.f);
  SceneObject* sfill = UiObject(s, "Fill", sliderObj, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  auto* sfillRect = sfill->GetComponent<RectNode>();
  sfillRect->anchorMin = {0.f, 0.f};
  sfillRect->anchorMax = {1.f, 1.f};
  // Corner-to-corner anchors with no extra size make the fill match the slider's rect.
  sfillRect->sizeDelta = {0.f, 0.f};
  AddImage(sfill, {0.3f, 0.6f, 0.95f, 1.f}, 14.f);
  SceneObject* handle = UiObject(s, "Handle", sliderObj, {0.f, 0.5f}, {0.f, 0.f}, {44.f, 44.f});
  AddImage(handle, {0.95f, 0.95f, 0.97f, 1.f}, 22.f);
  auto* slider = sliderObj->AddComponent<Slider>();
  slider->fillRect = sfillRect;
  slider->handleRect = handle->GetComponent<RectNode>();
  // Set after both rects are assigned, so the slider already has them when it takes the value.
  slider->SetValueWithoutNotify(0.4f);
  SceneObject* volLabel = UiObject(s, "Label", sliderObj, {0.f, 1.f}, {0.f, 10.f}, {420.f, 40.f});
  // Anchored to the slider's top edge with its own bottom left as pivot, the label sits 10 above
  // the bar.
  volLabel->GetComponent<RectNode>()->pivot = {0.f, 0.f};
  AddText(volLabel, "Volume", 28.f, TextAnchor::LowerLeft);

  // Every registered icon, each on a small tile.
  const std::vector<std::string> ids = IconIds();
  // Each icon takes 74, a 64 tile and a gap of 10, after a left margin of 16; 13 icons give 978.
  // The bottom right pivot makes the row grow leftwards as icons are added.
  SceneObject* iconsRow = UiObject(s, "Icons", canvas, {1.f, 0.f}, {-30.f, 30.f},
                                   {static_cast<float>(ids.size()) * 74.f + 16.f, 90.f});
  iconsRow->GetComponent<RectNode>()->pivot = {1.f, 0.f};
  AddImage(iconsRow, kPanel, 16.f);
  // Colours go by position in the id list, not by id, so a change in that order shifts them.
  const Vec4 tint[] = {kAccent,
                       {1.f, 0.85f, 0.2f, 1},
                       {0.93f, 0.9f, 0.8f, 1},
                       {0.4f, 0.75f, 1.f, 1},
                       {0.72f, 0.75f, 0.8f, 1},
                       {0.75f, 0.52f, 0.3f, 1},
                       {0.8f, 0.7f, 0.45f, 1},
                       {0.9f, 0.9f, 0.9f, 1},
                       kAccent,
                       {0.98f, 0.82f, 0.68f, 1},
                       {0.4f, 0.9f, 0.45f, 1},
                       {0.8f, 0.82f, 0.86f, 1},
                       {1, 1, 1, 1}};
  for (size_t i = 0; i < ids.size(); ++i) {
    SceneObject* ic = UiObject(s, ids[i], iconsRow, {0.f, 0.5f}, {16.f + 74.f * static_cast<float>(i), 0.f},
                               {64.f, 64.f});
    ic->GetComponent<RectNode>()->pivot = {0.f, 0.5f};
    // The index wraps, so more icons than the 13 tints start again at the accent colour instead of
    // reading past the array.
    AddImage(ic, tint[i % std::size(tint)])->sprite = ids[i];
  }
}

}  // namespace

// Clears nothing first: the objects are added to whatever the scene already holds.
void BuildShowcase(Scene& scene) {
  BuildWorld(scene);
  BuildUi(scene);
}

void RegisterShowcase(SceneManager& scenes) {
  RegisterIcon(std::string(kCoinIcon), CoinIcon);
  scenes.Register("Showcase", BuildShowcase);
}

}  // namespace engine
