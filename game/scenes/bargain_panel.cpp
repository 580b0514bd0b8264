/*
 * Assembles the bargaining dialog and connects it to its Bargain component. The widgets are
 * created first, then their pointers are stored in the Bargain, and last the slider and the two
 * buttons get listeners that call back into it. Moving the slider refreshes the texts, confirming
 * submits the deal and the close button closes the dialog. Dialog and backdrop are both left
 * inactive.
 */
#include "game/scenes/bargain_panel.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/slider.h"
#include "game/data/tuning.h"
#include "game/market/bargain.h"
#include "game/market/bargain_backdrop.h"
#include "game/presentation/icons.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;

namespace {
constexpr Vec2 kPanelSize{760.f, 600.f};
constexpr Vec2 kSliderSize{600.f, 34.f};
// Larger than the 34-unit track, so the handle overhangs it by 13 above and below and is easier to
// grab.
constexpr float kHandle = 60.f;

// The Slider component sits on the track and moves two children, the fill and the handle. Those
// two ignore raycasts so that the pointer reaches the track, whose image keeps its raycast target.
engine::Slider* MakePriceSlider(engine::Scene& s, engine::SceneObject* panel) {
  engine::SceneObject* track = ui::Element(s, "Slider", panel, {0.5f, 1.f}, {0.f, -300.f}, kSliderSize);
  ui::AddImage(track, ui::kWell, kSliderSize.y * 0.5f);
  engine::SceneObject* fill = ui::Fill(s, "Fill", track);
  ui::AddImage(fill, ui::kOrange, kSliderSize.y * 0.5f)->raycastTarget = false;
  engine::SceneObject* handle = ui::Element(s, "Handle", track, {0.f, 0.5f}, {0.f, 0.f}, {kHandle, kHandle});
  // Anchored at the track's left edge but pivoted on its own centre, so the handle's middle, not
  // its edge, marks the chosen value.
  handle->GetComponent<engine::RectNode>()->pivot = {0.5f, 0.5f};
  ui::AddImage(handle, ui::kText, kHandle * 0.5f)->raycastTarget = false;
  auto* slider = track->AddComponent<engine::Slider>();
  slider->fillRect = fill->GetComponent<engine::RectNode>();
  slider->handleRect = handle->GetComponent<engine::RectNode>();
  return slider;
}

}  // namespace

Bargain* BuildBargainPanel(engine::Scene& s, engine::SceneObject* canvas) {
  engine::SceneObject* dim = ui::Fill(s, "BargainBackdrop", canvas);
  ui::AddImage(dim, {0.02f, 0.03f, 0.05f, 0.6f});
  // Under everything else on the HUD: the wallet stays readable while bargaining.
  dim->node().SetAsFirstSibling();
  dim->SetActive(false);
  engine::SceneObject* panel =
      ui::MakePanel(s, "BargainPanel", canvas, {0.5f, 0.5f}, {0.f, 0.f}, kPanelSize, ui::kPanelSolid);
  ui::MakeText(s, "Title", panel, {0.5f, 1.f}, {0.f, -36.f}, {600.f, 80.f}, "Bargain", ui::kHeadingSize,
               TextAnchor::MiddleCenter, ui::kText, true);
  engine::Text* price = ui::MakeText(s, "Price", panel, {0.5f, 1.f}, {0.f, -140.f}, {600.f, 110.f}, "", 84.f,
                                     TextAnchor::MiddleCenter, ui::kText, true)
                            ->GetComponent<engine::Text>();
  engine::Slider* slider = MakePriceSlider(s, panel);

  engine::SceneObject* energy = ui::Element(s, "Energy", panel, {0.5f, 1.f}, {0.f, -372.f}, {190.f, 60.f});
  engine::SceneObject* icon = ui::Element(s, "Icon", energy, {0.f, 0.5f}, {0.f, 0.f}, {56.f, 56.f});
  ui::AddImage(icon, ui::kOrange)->sprite = std::string(game::icons::kEnergy);
  engine::Text* cost = ui::MakeText(s, "Cost", energy, {0.f, 0.5f}, {70.f, 0.f}, {120.f, 60.f}, "",
                                    ui::kHudSize, TextAnchor::MiddleLeft, ui::kText, true)
                           ->GetComponent<engine::Text>();
  engine::Text* status = ui::MakeText(s, "Status", panel, {0.5f, 1.f}, {0.f, -436.f}, {680.f, 44.f}, "",
                                      ui::kSmallSize, TextAnchor::MiddleCenter, ui::kRed)
                             ->GetComponent<engine::Text>();

  engine::Button* confirm =
      ui::MakeButton(s, "Confirm", panel, {0.5f, 0.f}, {0.f, 36.f}, {360.f, 100.f}, "", ui::kGreen);
  engine::SceneObject* picture =
      ui::Element(s, "Icon", &confirm->Owner(), {0.5f, 0.5f}, {0.f, 0.f}, {72.f, 72.f});
  engine::Image* pictureImage = ui::AddImage(picture, ui::kText);
  // The picture covers the middle of the confirm button, so it must let clicks through to the
  // button beneath.
  pictureImage->raycastTarget = false;
  engine::Button* close = ui::MakeButton(s, "Close", panel, {1.f, 1.f}, {-20.f, -20.f}, {72.f, 72.f}, "X",
                                         ui::kSwitchOff, ui::kBodySize);
  AddTapSound(&confirm->Owner());
  AddTapSound(&close->Owner());

  // Sits on the panel rather than on the backdrop, since the backdrop starts inactive and is the
  // object being switched.
  panel->AddComponent<BargainBackdrop>()->backdrop = dim;
  auto* bargain = panel->AddComponent<Bargain>();
  // The lowest share the player may bargain to comes from the shipped tuning, so the panel holds
  // no number of its own.
  bargain->bargainPercentage = ShippedTuning().bargainFloor;
  bargain->bargainSlider = slider;
  bargain->newDealPriceText = price;
  bargain->energyConsumptionText = cost;
  bargain->status = status;
  bargain->buySellBtnImage = pictureImage;
  // The order matters to whoever indexes this pair: truck at 0, coin at 1.
  bargain->buySellBtnSprties = {std::string(game::icons::kTruck), std::string(game::icons::kCoin)};
  // The slider's new value is ignored here; Bargain holds the slider pointer set above and can
  // read it there. Each listener is registered with bargain as its owner and captures the raw
  // pointer, so it must not be called after the component is gone.
  slider->onValueChanged.AddListener(bargain, [bargain](float) { bargain->UpdateText(); });
  confirm->onClick.AddListener(bargain, [bargain] { bargain->SetDealValue(); });
  close->onClick.AddListener(bargain, [bargain] { bargain->Close(); });
  // Hidden last, after the references and listeners are in place, so that whoever activates the
  // panel finds it complete.
  panel->SetActive(false);
  return bargain;
}

}  // namespace game
