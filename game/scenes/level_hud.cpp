/*
 * Builds the two hidden HUD panels of the cleaning level, then creates the controller that drives
 * their bars. BuildLevelHud returns raw pointers to the fill images, and BuildLevelController
 * copies them into the new LevelController, so the bars have to be built first; BuildLevel runs
 * both steps in that order. The two steps agree on a material's bar through the numeric value of
 * its InventoryItemType, which indexes materialFill on both sides.
 */
#include "game/scenes/level_hud.h"

#include <string>

#include "engine/ui/rect_node.h"
#include "game/flow/level_controller.h"
#include "game/scenes/game_items.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;
using Quillmoor::InventoryItemType;

namespace {

// The progress panel sits on the right under the pause button; the overall bar under the clock.
constexpr Vec2 kPanelSize{460.f, 372.f};
// Top left, under the wallet and the objective banner: the right side holds the bag gauge
// and the thumb buttons.
constexpr Vec2 kPanelPos{30.f, -270.f};
constexpr float kRowLeft = 28.f;
constexpr float kLabelWidth = 130.f;
constexpr float kBarHeight = 22.f;
constexpr Vec2 kOverallSize{660.f, 64.f};
constexpr float kOverallTop = ui::kCentreBandTop;
constexpr float kRowPitch = 52.f;

// A dark well with a horizontal fill of `color`, starting empty.
engine::Image* Bar(engine::Scene& s, engine::SceneObject* parent, const std::string& name, Vec2 anchor,
                   Vec2 pos, Vec2 size, Vec4 color) {
  // Half the height as corner radius gives the well round ends. The fill is inset by 3 and its
  // radius is 3 smaller, so the two outlines stay parallel: a height of 22 gives radii 11 and 8. A
  // bar has to be taller than 6 for the inner radius to stay positive.
  engine::SceneObject* well = ui::Element(s, name, parent, anchor, pos, size);
  ui::AddImage(well, ui::kWell, size.y * 0.5f)->raycastTarget = false;
  engine::SceneObject* fill = ui::Fill(s, "Fill", well, 3.f);
  engine::Image* image = ui::AddImage(fill, color, size.y * 0.5f - 3.f);
  image->fillMethod = engine::FillMethod::Horizontal;
  image->fillAmount = 0.f;
  image->raycastTarget = false;
  // The fill is returned, not the well, because changing fillAmount on this image is what moves
  // the bar.
  return image;
}

// One labelled row of the panel, `y` from the panel's top.
engine::Image* Row(engine::Scene& s, engine::SceneObject* panel, const std::string& name,
                   const std::string& label, float y, Vec4 color, bool bold) {
  engine::SceneObject* row = ui::Element(s, name, panel, {0.f, 1.f}, {0.f, y}, {kPanelSize.x, 40.f});
  engine::SceneObject* dot = ui::Element(s, "Swatch", row, {0.f, 0.5f}, {kRowLeft, 0.f}, {18.f, 18.f});
  ui::AddImage(dot, color, 9.f)->raycastTarget = false;
  ui::MakeText(s, "Label", row, {0.f, 0.5f}, {kRowLeft + 30.f, 0.f}, {kLabelWidth, 40.f}, label,
               ui::kSmallSize, TextAnchor::MiddleLeft, bold ? ui::kText : ui::kTextDim, bold);
  // The bar takes the width left beside the label: 28 + 30 + 130 = 188 from the left, so 460 - 188
  // - 28 = 244 wide.
  const float barLeft = kRowLeft + 30.f + kLabelWidth;
  return Bar(s, row, "Bar", {0.f, 0.5f}, {barLeft, 0.f}, {kPanelSize.x - barLeft - kRowLeft, kBarHeight},
             color);
}

}  // namespace

LevelHud BuildLevelHud(engine::Scene& s, engine::SceneObject* hud) {
  LevelHud out;
  engine::SceneObject* panel = ui::MakePanel(s, "ProgressPanel", hud, {0.f, 1.f}, kPanelPos, kPanelSize);
  // The panel is display only, so pointer input has to pass through it to whatever lies beneath.
  panel->GetComponent<engine::Image>()->raycastTarget = false;
  ui::MakeText(s, "Title", panel, {0.5f, 1.f}, {0.f, -18.f}, {kPanelSize.x - 40.f, 50.f}, "Loaded in truck",
               ui::kBodySize, TextAnchor::MiddleCenter, ui::kText, true);
  out.truckFill = Row(s, panel, "Truck", "Total", -84.f, ui::kGreen, true);
  engine::SceneObject* rule =
      ui::Element(s, "Rule", panel, {0.5f, 1.f}, {0.f, -140.f}, {kPanelSize.x - 56.f, 3.f});
  ui::AddImage(rule, palette::kRule)->raycastTarget = false;
  // With four materials the rows start at -160, -212, -264 and -316. The last one is 40 high and
  // ends at -356, inside the panel's 372, so a fifth row would need a taller kPanelSize.
  float y = -160.f;
  for (InventoryItemType type : Quillmoor::LevelController::kMaterialOrder) {
    const Quillmoor::MaterialInfo& material = Quillmoor::Material(type);
    out.materialFill[static_cast<size_t>(type)] =
        Row(s, panel, material.name, material.name, y, material.color, false);
    y -= kRowPitch;
  }
  panel->SetActive(false);
  out.progressPanel = panel;

  engine::SceneObject* overall =
      ui::MakePanel(s, "OverallFillBG", hud, {0.5f, 1.f}, {0.f, kOverallTop}, kOverallSize);
  overall->GetComponent<engine::Image>()->raycastTarget = false;
  ui::MakeText(s, "Label", overall, {0.f, 0.5f}, {24.f, 0.f}, {200.f, 44.f}, "Trash picked", ui::kSmallSize,
               TextAnchor::MiddleLeft, ui::kText, true);
  // The bar begins where the label ends, 24 + 200 = 224, and keeps the same 24 margin on the
  // right, which leaves 660 - 224 - 24 = 412.
  out.overallFill = Bar(s, overall, "Bar", {0.f, 0.5f}, {224.f, 0.f},
                        {kOverallSize.x - 224.f - 24.f, kBarHeight + 4.f}, ui::kOrange);
  overall->SetActive(false);
  out.overallFillBG = overall;
  return out;
}

Quillmoor::LevelController* BuildLevelController(engine::Scene& s, const LevelHud& bars) {
  auto* level = s.CreateObject("LevelController")->AddComponent<Quillmoor::LevelController>();
  level->truckFillAmountImage = bars.truckFill;
  level->overallFillAmountImage = bars.overallFill;
  // A type listed here but absent from kMaterialOrder would get the null pointer that LevelHud
  // starts with.
  for (InventoryItemType type : Quillmoor::RawMaterials()) {
    level->FillAmountImage(type) = bars.materialFill[static_cast<size_t>(type)];
    // Only the address is kept, so the description has to outlive the controller.
    level->Items(type) = &GameItem(type);
  }
  return level;
}

Quillmoor::LevelController* BuildLevel(engine::Scene& s, engine::SceneObject* hud) {
  // The LevelHud is a temporary that ends with this statement; the controller keeps just the image
  // pointers copied out of it.
  return BuildLevelController(s, BuildLevelHud(s, hud));
}

}  // namespace game
