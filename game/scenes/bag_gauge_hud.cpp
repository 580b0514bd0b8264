/*
 * Builds the bag gauge as a panel holding a label, a dark track and a horizontally filled bar,
 * then hands the bar and label to the picker that updates them. The gauge starts empty and hidden.
 * The overload taking a player looks up its picker and forwards to the other one, and without a
 * picker the gauge is still built but nothing drives it.
 */
#include "game/scenes/bag_gauge_hud.h"

#include "engine/player/first_person_controller.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;

namespace {
constexpr Vec2 kGaugeSize{440.f, 112.f};
constexpr Vec2 kGaugePos{-30.f, -160.f};  // from the top right, under the pause button
constexpr Vec2 kBarSize{392.f, 24.f};
constexpr float kBarBottom = 20.f;
constexpr float kFillInset = 4.f;
}  // namespace

engine::SceneObject* BuildBagGaugeHud(engine::Scene& s, engine::SceneObject* hud,
                                      Quillmoor::PlayerTrashPickController* picker) {
  engine::SceneObject* gauge = ui::MakePanel(s, "TrashBagGauge", hud, {1.f, 1.f}, kGaugePos, kGaugeSize);
  engine::SceneObject* label =
      ui::MakeText(s, "Label", gauge, {0.f, 1.f}, {24.f, -10.f}, {kGaugeSize.x - 48.f, 56.f},
                   Quillmoor::PlayerTrashPickController::FillText(0), ui::kBodySize, TextAnchor::MiddleLeft,
                   ui::kText, true);
  engine::SceneObject* track = ui::Element(s, "Track", gauge, {0.5f, 0.f}, {0.f, kBarBottom}, kBarSize);
  ui::AddImage(track, ui::kWell, kBarSize.y * 0.5f);
  engine::SceneObject* fillObject =
      ui::Element(s, "Fill", gauge, {0.5f, 0.f}, {0.f, kBarBottom + kFillInset},
                  {kBarSize.x - 2.f * kFillInset, kBarSize.y - 2.f * kFillInset});
  // The inset shrinks the fill on each side, 392 x 24 to 384 x 16, and the corner radius with it,
  // 12 to 8, so the track shows as an even rim.
  engine::Image* fill = ui::AddImage(fillObject, ui::kGreen, kBarSize.y * 0.5f - kFillInset);
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillAmount = 0.f;
  // The gauge is display only, so its images must not catch pointer input meant for what lies
  // behind.
  for (engine::Image* img : gauge->GetComponentsInChildren<engine::Image>(true)) img->raycastTarget = false;
  gauge->SetActive(false);

  if (picker) {
    picker->trashBagFillImage = fill;
    picker->trashBagFillText = label->GetComponent<engine::Text>();
  }
  return gauge;
}

engine::SceneObject* BuildBagGaugeHud(engine::Scene& s, engine::SceneObject* hud,
                                      engine::FirstPersonController* player) {
  // The conditional has the picker's pointer type even when it yields null, which selects the
  // other overload instead of recursing.
  return BuildBagGaugeHud(s, hud,
                          player ? player->GetComponent<Quillmoor::PlayerTrashPickController>() : nullptr);
}

}  // namespace game
