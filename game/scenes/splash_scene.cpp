/*
 * Builds the splash scene and a flat-shape picture of it for the window's first moment. Both take
 * the band and the bar from the same constants, so the picture lines up with the scene that
 * replaces it. The scene's bar starts empty, and the Loading component is handed that bar, a
 * duration and the scene to load next.
 */
#include "game/scenes/splash_scene.h"

#include "engine/core/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "game/flow/loading.h"
#include "game/items/material.h"
#include "game/presentation/icons.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;

namespace {

// Shared by the scene and its boot frame.
constexpr Vec4 kBandColor{0.169f, 0.204f, 0.251f, 0.55f};
constexpr Vec2 kBandAnchor{0.5f, 0.5f}, kBandPosition{0.f, 40.f}, kBandSize{1920.f, 520.f};
constexpr Vec2 kBarAnchor{0.5f, 0.f}, kBarPosition{0.f, 190.f}, kBarSize{960.f, 34.f};

}  // namespace

engine::BootFrame SplashBootFrame() {
  engine::BootFrame f;
  f.clearColor = ui::kBackdrop;
  // An empty bar is just its well, so the frame needs no third shape for the fill.
  f.rects = {{kBandAnchor, kBandPosition, kBandSize, kBandColor}, {kBarAnchor, kBarPosition, kBarSize, ui::kWell}};
  return f;
}

void BuildSplash(engine::Scene& s) {
  engine::SceneObject* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>()->clearColor = ui::kBackdrop;

  engine::SceneObject* canvas = ui::MakeCanvas(s, "Canvas");
  engine::SceneObject* bg = ui::Fill(s, "Background", canvas);
  ui::AddImage(bg, ui::kBackdrop);
  // A soft slate band behind the brand.
  engine::SceneObject* band = ui::Element(s, "Band", canvas, kBandAnchor, kBandPosition, kBandSize);
  ui::AddImage(band, kBandColor);

  // The four materials above the title.
  engine::SceneObject* row =
      ui::Element(s, "Materials", canvas, {0.5f, 0.5f}, {0.f, 230.f}, {4 * 120.f, 96.f});
  // Tiles are 96 wide at a step of 120, which leaves gaps of 24. Starting at 12, the four begin at
  // 12, 132, 252 and 372, and the last ends at 468, 12 short of the row's 480. A fifth material
  // would overrun the row unless its width grew too.
  float x = 12.f;
  for (Quillmoor::InventoryItemType type : Quillmoor::RawMaterials()) {
    const Quillmoor::MaterialInfo& m = Quillmoor::Material(type);
    engine::SceneObject* tile = ui::Element(s, std::string(m.icon), row, {0.f, 0.5f}, {x, 0.f}, {96.f, 96.f});
    ui::AddImage(tile, ui::kPanelSolid, 22.f);
    engine::SceneObject* icon = ui::Fill(s, "Icon", tile, 14.f);
    ui::AddImage(icon, m.iconTint)->sprite = std::string(m.icon);
    x += 120.f;
  }

  ui::MakeText(s, "Title", canvas, {0.5f, 0.5f}, {0.f, 70.f}, {1400.f, 200.f}, "Sortyard", 170.f,
               TextAnchor::MiddleCenter, ui::kText, true);
  ui::MakeText(s, "Tagline", canvas, {0.5f, 0.5f}, {0.f, -50.f}, {1400.f, 60.f},
               "Sort it.  Press it.  <color=#3BB273>Sell it.</color>", ui::kHeadingSize * 0.8f,
               TextAnchor::MiddleCenter, ui::kTextDim);

  engine::SceneObject* bar = ui::Element(s, "LoadingBar", canvas, kBarAnchor, kBarPosition, kBarSize);
  ui::AddImage(bar, ui::kWell, 17.f);
  engine::SceneObject* fill = ui::Fill(s, "Fill", bar, 5.f);
  // The inset of 5 leaves a fill 34 - 2 * 5 = 24 high, so 12 is the radius that rounds its ends
  // fully, as 17 does for the bar.
  engine::Image* fillImage = ui::AddImage(fill, ui::kGreen, 12.f);
  fillImage->fillMethod = engine::FillMethod::Horizontal;
  fillImage->fillAmount = 0.f;
  ui::MakeText(s, "Label", canvas, {0.5f, 0.f}, {0.f, 120.f}, {960.f, 50.f}, "Opening the warehouse...",
               ui::kSmallSize, TextAnchor::MiddleCenter, ui::kTextDim);

  auto* loading = s.CreateObject("Loading")->AddComponent<Loading>();
  loading->loadingSlider = fillImage;
  loading->duration = kSplashSeconds;
  loading->sceneToLoad = kMainMenuScene;
}

}  // namespace game
