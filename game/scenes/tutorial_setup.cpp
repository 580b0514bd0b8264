/*
 * Builds the tutorial's own HUD pieces and 3D marker, then hands them to a new controller together
 * with references picked out of the HUD, the laptop shop and the hall. The panels, frames, hand
 * and marker all start inactive. The panels and hand must exist before they are moved to the
 * travel fade's place among the HUD root's children. Many controls are found by object name, so
 * renaming one elsewhere leaves its controller field unset.
 */
#include "game/scenes/tutorial_setup.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/input/touch_controls.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/mesh.h"
#include "engine/render/offscreen_indicator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/flow/area_detector.h"
#include "game/guidance/hand_animation.h"
#include "game/guidance/highlight_animation.h"
#include "game/guidance/tutorial_controller.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_sell_item.h"
#include "game/player/interaction_ui_controller.h"
#include "game/presentation/icons.h"
#include "game/presentation/palette.h"
#include "game/presentation/props.h"
#include "game/presentation/touch_controls_view.h"
#include "game/processing/baskets.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/machine_control_panel.h"
#include "game/processing/machine_intake.h"
#include "game/processing/sorting_machine.h"
#include "game/processing/sorting_machine_keys.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/guidance_hud.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/ui_style.h"
#include "game/scenes/warehouse_scene.h"

namespace game {

using engine::Vec2;

namespace {

// Leaves 40 units on either side of the 820-wide texts. Measured from the top, the body text ends
// at 150 + 120 = 270 and the OK button starts at 420 - 40 - 96 = 284, so a taller body or button
// needs a taller panel.
constexpr engine::Vec2 kPanelSize{900.f, 420.f};

// A centred instruction panel: a heading, a line of body text and, when `ok` is given, a
// button under them. Hidden until its step scales it in.
engine::SceneObject* InstructionPanel(engine::Scene& s, engine::SceneObject* hud, const std::string& name,
                                      const std::string& heading, const std::string& body, engine::Button** ok) {
  engine::SceneObject* panel = ui::MakePanel(s, name, hud, {0.5f, 0.5f}, {0.f, 60.f}, kPanelSize, ui::kPanelSolid);
  panel->GetComponent<engine::RectNode>()->pivot = {0.5f, 0.5f};
  ui::MakeText(s, "Heading", panel, {0.5f, 1.f}, {0.f, -40.f}, {820.f, 90.f}, heading, ui::kHeadingSize,
               engine::TextAnchor::MiddleCenter, ui::kText, true);
  ui::MakeText(s, "Body", panel, {0.5f, 1.f}, {0.f, -150.f}, {820.f, 120.f}, body, ui::kBodySize,
               engine::TextAnchor::MiddleCenter, ui::kTextDim);
  if (ok) *ok = ui::MakeButton(s, "OK", panel, {0.5f, 0.f}, {0.f, 40.f}, {280.f, 96.f}, "OK");
  panel->SetActive(false);
  return panel;
}

// A pulsing frame around a HUD element, for the look pad and the joystick.
engine::SceneObject* Frame(engine::Scene& s, engine::SceneObject* around) {
  // Lets callers pass the result of a lookup straight in: no element, no frame.
  if (!around) return nullptr;
  // The negative inset grows the frame 14 units past every edge, so a 200x100 control gets a
  // 228x128 frame. Being non-zero, it also keeps Fill from marking the frame as full bleed when
  // the parent is a canvas.
  engine::SceneObject* frame = ui::Fill(s, "TutorialFrame", around, -14.f);
  engine::Image* image = ui::AddImage(frame, {1.f, 0.85f, 0.2f, 0.35f}, ui::kPanelRadius);
  // The frame lies over the area of a live control, so it must not take the presses meant for it.
  image->raycastTarget = false;
  frame->AddComponent<HighlightAnimation>();
  // First among the siblings, so the control's other children draw over the tint.
  frame->node().SetAsFirstSibling();
  frame->SetActive(false);
  return frame;
}

// The 3D marker: a floating arrow over the target, drawn at the screen edge while off screen.
engine::SceneObject* Marker(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("TutorialIndicator");
  engine::SceneObject* arrow =
      props::Part(s, root, "Arrow", engine::meshes::Cone(0.18f, 0.4f), palette::kWarning, {0.f, 1.1f, 0.f},
                  {180.f, 0.f, 0.f});
  arrow->AddComponent<HighlightAnimation>()->targetScale = engine::Vec3(1.25f);
  auto* target = root->AddComponent<engine::OffscreenTarget>();
  // Matches the arrow's height above the root, so the edge arrow leads to the floating arrow and
  // not to the point below it. Change both together.
  target->offset = {0.f, 1.1f, 0.f};
  target->color = palette::kWarning;
  root->SetActive(false);
  return root;
}

}  // namespace

// The three reference structs are only read during this call; the controller keeps the individual
// objects, not the structs. Optional parts are tested first, and a missing one leaves its field as
// the controller set it up.
TutorialController* BuildTutorial(engine::Scene& s, const WarehouseRefs& hall, const HudRefs& hud,
                                  const LaptopShop& shop, engine::FirstPersonController* player) {
  engine::SceneObject* hudRoot = hud.root;
  // Checked before anything is created, so a scene without a HUD root gets no half-built tutorial;
  // the caller must handle the null result.
  if (!hudRoot) return nullptr;
  auto* c = s.CreateObject("TutorialController")->AddComponent<TutorialController>();
  c->player = player;

  // Filled in by the welcome panel alone; the other two panels pass nullptr and get no button.
  engine::Button* ok = nullptr;
  c->welcomePanel = InstructionPanel(s, hudRoot, "WelcomePanel", "Welcome to the Yard",
                                     "Buy trash, sort it, press it and sell it. Let's start!", &ok);
  c->welcomeOk = ok;
  c->lookAroundPanel = InstructionPanel(s, hudRoot, "LookAroundPanel", "Look Around",
                                        "Drag on the right of the screen (or move the mouse) to the right.", nullptr);
  c->joystickPanel = InstructionPanel(s, hudRoot, "JoystickPanel", "Walk",
                                      "Push the joystick (or W, D) forward or to the right.", nullptr);
  // Reuses a group already on the HUD root, so that two groups don't end up on one object.
  c->canvasGroup = hudRoot->GetComponent<engine::CanvasGroup>() ? hudRoot->GetComponent<engine::CanvasGroup>()
                                                                : hudRoot->AddComponent<engine::CanvasGroup>();
  if (auto* view = hudRoot->GetComponent<TouchControlsView>()) {
    c->touchControlsRig = view->rig;
    // The frame becomes a child of the joystick base, so it follows the base wherever the layout
    // puts it.
    if (engine::RectNode* base = view->joystickBase.Get()) {
      c->joystick = &base->Owner();
      c->joystickBg = Frame(s, &base->Owner());
    }
  }
  if (hud.touchControls) {
    c->TouchPad = hud.touchControls->FindChild("LookPad");
    // If the touch controls have no LookPad, both this frame and TouchPad end up null.
    c->trackpadBg = Frame(s, c->TouchPad.Get());
  }
  c->indicator = Marker(s);
  // The edge arrow toward the marker while it is off screen, drawn with the guidance arrows.
  auto* arrows = s.CreateObject("TutorialArrows")->AddComponent<engine::OffscreenIndicator>();
  BuildArrowIndicator(s, arrows);
  if (engine::SceneObject* pause = hudRoot->FindChild("Pause")) c->pauseBtn = pause->GetComponent<engine::Button>();
  c->MakeBagButton = hud.makeBagButton;
  if (engine::SceneObject* interact = hudRoot->FindChild("InteractButton")) {
    c->interactButton = interact->GetComponent<engine::Button>();
    // The hand taps beside the button (which shows only while something is aimed at) while
    // the first pick waits for it.
    engine::SceneObject* hand = ui::Element(s, "TutorialHand", hudRoot, {0.5f, 0.5f}, {0.f, 0.f}, {110.f, 110.f});
    if (auto* button = interact->GetComponent<engine::RectNode>()) {
      auto* rect = hand->GetComponent<engine::RectNode>();
      // Sharing the button's anchors and pivot gives both rects the same origin, so the button's
      // position can be reused with a plain offset. Without a RectNode on the button the hand
      // stays at the HUD's centre.
      rect->SetAnchors(button->anchorMin, button->anchorMax);
      rect->pivot = button->pivot;
      // Half the button's width plus 70 to the left, and 40 down: for a 200-wide button the shift
      // is (-170, -40).
      rect->anchoredPosition = button->anchoredPosition + Vec2(-button->sizeDelta.x * 0.5f - 70.f, -40.f);
    }
    auto* anim = hand->AddComponent<HandAnimation>();
    engine::SceneObject* h1 = ui::Fill(s, "Hand1", hand);
    // The inset of 10 makes the second hand 90 units square against the first one's 110, giving
    // the animation a large and a small pose.
    engine::SceneObject* h2 = ui::Fill(s, "Hand2", hand, 10.f);
    for (engine::SceneObject* h : {h1, h2}) {
      engine::Image* img = ui::AddImage(h, palette::kText);
      img->sprite = std::string(game::icons::kHand);
      // Neither hand may catch a press aimed at a control beneath it.
      img->raycastTarget = false;
    }
    anim->Hand1 = h1;
    anim->Hand2 = h2;
    anim->delay = 0.3f;
    hand->SetActive(false);
    c->hand = hand;
  }
  if (hud.makeBagButton) c->makeBagHighlight = Frame(s, &hud.makeBagButton->Owner());
  // Moved round whichever shop control a step wants pressed.
  c->uiHighlight = Frame(s, hudRoot);

  // What the script adds to the HUD sits under the travel fade, which covers everything.
  if (engine::SceneObject* fade = hud.transitionScreen)
    for (engine::SceneObject* o : {c->welcomePanel.Get(), c->lookAroundPanel.Get(), c->joystickPanel.Get(), c->hand.Get()})
      if (o) o->node().SetSiblingIndex(fade->node().SiblingIndex());

  c->shopCloseButton = shop.closeButton;
  // The bargain panel's close button is known only by its object name; if several buttons are
  // named "Close", the last one found is kept.
  if (hud.bargainPanel)
    for (engine::Button* b : hud.bargainPanel->GetComponentsInChildren<engine::Button>(true))
      if (b->Owner().Name() == "Close") c->bargainCloseButton = b;
  c->dealsTab = shop.dealsTab;
  c->marketTab = shop.marketTab;
  c->machinesTab = shop.machinesTab;
  c->contractsTab = shop.contractsTab;
  // Cards and rows are appended in the shop's own order, so an index into either list matches the
  // shop's.
  for (Quillmoor::ShopDeal* card : shop.cards) c->dealCards.push_back(card);
  for (Quillmoor::ShopSellItem* row : shop.sellRows) c->sellRows.push_back(row);

  const SortingMachineRefs& sorter = hall.sortingMachine;
  c->conveyerBelt = sorter.belt;
  c->sortingMachine = sorter.machine;
  c->sortingMachineKeys = sorter.keys;
  // Only the paper and wood baskets are picked out; null entries and other materials are passed
  // over.
  for (Quillmoor::Baskets* b : sorter.basketDrops) {
    if (!b) continue;
    if (b->myType == Quillmoor::InventoryItemType::Paper) c->basket = b;
    if (b->myType == Quillmoor::InventoryItemType::Wood) c->woodBasket = b;
  }
  // Of all the shredders only the one for paper is wired. The loop doesn't stop at a match, so
  // with two paper shredders the later one's parts would be used.
  for (const ShredderRefs& shredder : hall.shredders)
    if (shredder.machine && shredder.machine->itemType == Quillmoor::InventoryItemType::Paper) {
      c->machineIntake = shredder.intakeItem;
      c->mControlPanel = shredder.panel;
      // Two different intakes are in play: intakeItem went to machineIntake above, while intake
      // goes here.
      c->shredderMachineBlades = shredder.intake;
      c->PressedItemPosition = shredder.productSpawnPoint;
      // The shop's row that sells this shredder carries its name.
      if (const auto it = shop.machineRows.find(shredder.root->Name()); it != shop.machineRows.end())
        c->paperMachineRow = it->second;
    }
  c->shopLogo = hall.storageArea.root;
  c->shopAreaDetector = hall.storageArea.detector;
  c->bedTarget = hall.restCorner.bed;
  return c;
}

}  // namespace game
