/*
 * Scripts the guided first session as a chain of 37 steps, from the welcome panel to the second
 * trip to the client site. Start registers them with TutorialManager, each with a start handler
 * that sets up text, markers and listeners and, where needed, a completion handler that clears
 * them. A step ends when an event hook, a polled condition or an input check calls Complete. The
 * chain then moves on in one of two ways: Complete is told to go on, or the completion handler
 * calls Next, at once or after an animation. The hooks in hooks_ belong to the running step.
 */
#include "game/guidance/tutorial_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_node.h"
#include "game/core/function_timer.h"
#include "game/core/material_ledger.h"
#include "game/flow/area_detector.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/objective_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/inventory.h"
#include "game/market/contract.h"
#include "game/market/laptop.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_sell_item.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/button_click_radio.h"
#include "game/processing/baskets.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/machine_control_panel.h"
#include "game/processing/machine_intake.h"
#include "game/processing/pressed_item.h"
#include "game/processing/sorting_box.h"
#include "game/processing/sorting_machine.h"
#include "game/processing/sorting_machine_keys.h"
#include "game/workers/worker_manager.h"

using Quillmoor::GameManager;

engine::Ref<TutorialController> TutorialController::instance;

namespace {

// Null is accepted here and in the small helpers below, so a scene reference left unassigned costs
// its effect and does not stop the step.
void Show(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  Show(o.Get(), on);
}
void Interactable(engine::Button* b, bool on) {
  if (b) b->interactable = on;
}
void ToFront(engine::Component* c) {
  if (c) c->node().SetAsLastSibling();
}
void ToBack(engine::Component* c) {
  if (c) c->node().SetAsFirstSibling();
}

GameManager* Gm() {
  return GameManager::instance.Get();
}
Quillmoor::TravelWithTruck* Cab(Quillmoor::TruckController* truck) {
  return truck ? truck->travelWithTruck.Get() : nullptr;
}
Quillmoor::TravelWithTruck* WarehouseCab() {
  return Gm() ? Cab(Gm()->warehouseTruck.Get()) : nullptr;
}
Quillmoor::TravelWithTruck* ClientCab() {
  return Gm() ? Cab(Gm()->clientTruck.Get()) : nullptr;
}
bool LaptopOn() {
  return Laptop::instance && Laptop::instance->IsLaptopOn();
}
// Gives an empty list when no engine is current, so callers can loop without a check. It searches
// the scenes on every call, so it suits a single lookup better than a condition polled by When.
template <class T>
std::vector<T*> All() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->Scenes().FindObjectsOfType<T>() : std::vector<T*>{};
}

void DoorOutlines(Quillmoor::TravelWithTruck* cab, bool on) {
  if (!cab) return;
  for (Quillmoor::TruckDoor* d : {cab->door1.Get(), cab->door2.Get()})
    if (d && d->outline) d->outline->SetEnabled(on);
}

}  // namespace

// Returned by reference so that callers can set it. Start reads it once, so it has to be set
// before then to keep the script from registering its steps.
bool& TutorialController::ScriptIdle() {
  static bool idle = false;
  return idle;
}

// The same ids in the same order as the Add calls in Register. A step added, renamed or moved
// there needs the same change here, and in the strings its handlers pass to Running, When and
// Complete.
const std::vector<std::string>& TutorialController::StepIds() {
  static const std::vector<std::string> ids = {
      "WelcomeScreen",      "LookAround",          "JoyStick",
      "ShopOpen",           "BuyDeal",             "ShopClose",
      "GoToClientSite",     "PickFirstTrash",      "CreateTrashBag",
      "PickTrash",          "LoadTrashBag",        "PickAllTrash",
      "OpenWareHouseTruck", "UnloadTrashBag",      "SortingMachineBelt",
      "SortingMachineKeys", "SortingMachineSorting", "ShopOpen3",
      "BuyMachineSelectPanel", "BuyMachineTutorial", "PickSortingBox",
      "GotoShredderMachine", "ControlPanel",       "PickWoodSortingBox",
      "SellRawItem",        "PickPressedPaper",    "SellPressedPaper",
      "ShopOpen2",          "SellPaperTutorialStart", "SellPaperBeforeHireWorker",
      "SelectContract",     "BuyContract",         "ShopClose2",
      "HireWorker",         "GoToBed",             "SecondDeal",
      "GoToClientSiteTutorialEnd"};
  return ids;
}

void TutorialController::Awake() {
  // The latest controller takes the slot, whereas ObjectiveManager keeps the first. OnDestroy
  // therefore clears it only if it still points at the controller being destroyed.
  instance = this;
}

void TutorialController::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

// ---- plumbing --------------------------------------------------------------------------------

bool TutorialController::Running(const std::string& id) const {
  // A step counts as running when it is the manager's current tutorial and has been started. No
  // manager or no current tutorial gives false, which also ends any WaitFor on that step.
  const TutorialManager* m = TutorialManager::instance.Get();
  const Tutorial* head = m ? m->Current() : nullptr;
  return head && head->TutorialID == id && head->IsRunning();
}

// An empty string means that no step is running: there is no manager, no current tutorial, or one
// that has not started.
std::string TutorialController::RunningStep() const {
  const TutorialManager* m = TutorialManager::instance.Get();
  const Tutorial* head = m ? m->Current() : nullptr;
  return head && head->IsRunning() ? head->TutorialID : std::string();
}

// With next false the step's completion handler has to bring on the following step itself, through
// Next or Tick(true), or the chain stops there; the last step relies on that. With next true the
// handler must not call Next as well.
void TutorialController::Complete(const std::string& id, bool next, bool save) {
  if (TutorialManager* m = TutorialManager::instance.Get()) m->CompleteTutorial(id, next, save);
}

void TutorialController::DropHooks() {
  // The owner is checked first because remove() takes the listener off that owner's event, which
  // is gone once the owner is.
  for (Hook& h : hooks_)
    if (h.owner) h.remove();
  hooks_.clear();
}

// Either handler may be empty. A step registered with {} for its completion still goes through the
// wrapper, so its hooks are dropped all the same.
void TutorialController::Add(const std::string& id, Fn onStart, Fn onComplete) {
  TutorialManager* m = TutorialManager::instance.Get();
  if (!m) return;
  // The step's own hooks go with it: whatever it listened to is let go before its completion
  // handler runs (and before a start, should anything be left).
  m->AddTutorial(
      id,
      [this, onStart] {
        DropHooks();
        if (onStart) onStart();
      },
      [this, onComplete] {
        DropHooks();
        if (onComplete) onComplete();
      });
}

// Takes fn by value: the coroutine outlives the call that started it, and its frame has to hold
// its own copy until the wait is over.
engine::Sequence TutorialController::Delayed(float seconds, Fn fn) {
  co_await engine::Wait(seconds);
  fn();
}

// The delay is not tied to a step: fn runs even if the step that asked has ended by then.
// Callbacks that set a step's text or marker therefore test Running first.
void TutorialController::After(float seconds, Fn fn) {
  StartSequence(Delayed(seconds, std::move(fn)));
}

// Polls until the condition holds or the step stops running, and calls then only in the first
// case, so a step finished some other way leaves no late callback. The lambda may capture id and
// holds by reference because they are by-value parameters, kept in the coroutine's frame for the
// whole wait.
engine::Sequence TutorialController::WaitFor(std::string id, std::function<bool()> holds, Fn then) {
  co_await engine::WaitUntil([this, &id, &holds] { return !Running(id) || holds(); });
  if (Running(id)) then();
}

// If the condition already holds, then runs inside this call and may complete the step before the
// start handler returns. The start handlers below therefore call When last, after their text,
// markers and listeners are set up.
void TutorialController::When(const std::string& id, std::function<bool()> holds, Fn then) {
  // Asked at once: what the step waits for may have happened before it started.
  if (holds()) {
    then();
    return;
  }
  StartSequence(WaitFor(id, std::move(holds), std::move(then)));
}

void TutorialController::Next() {
  if (TutorialManager* m = TutorialManager::instance.Get()) m->StartNextTutorial();
}

void TutorialController::Objective(const std::string& text) {
  if (ObjectiveManager* o = ObjectiveManager::Instance.Get()) o->SetObjective(text);
}

void TutorialController::HideObjective() {
  if (ObjectiveManager* o = ObjectiveManager::Instance.Get()) o->HideObjective();
}

// With thenNext the following step starts when the banner begins to slide out, about 1.5 s later.
// Without an objective manager nobody would make that call, so Next runs at once and the chain
// goes on.
void TutorialController::Tick(bool thenNext) {
  ObjectiveManager* o = ObjectiveManager::Instance.Get();
  if (!o) {
    if (thenNext) Next();
    return;
  }
  // Held as a Ref because the callback comes after the tick animation, when this controller may be
  // gone.
  engine::Ref<TutorialController> self(this);
  o->CompleteObjective(thenNext ? Fn([self] {
    if (TutorialController* c = self.Get()) c->Next();
  })
                                : Fn());
}

void TutorialController::PanelSound(float delay) {
  if (AudioManager* a = AudioManager::instance.Get()) a->Play(SoundName::PanelSFX, delay);
}

void TutorialController::ScaleIn(engine::SceneObject* panel, float seconds) {
  if (!panel) return;
  // The scale is zeroed before the panel is activated, so it does not appear at full size before
  // the tween starts.
  panel->node().SetLocalScale(engine::Vec3(0.f));
  panel->SetActive(true);
  engine::tw::Scale(*panel, 1.f, seconds).SetEase(engine::Ease::InOutQuad);
}

void TutorialController::ScaleOut(engine::SceneObject* panel, float seconds, Fn then) {
  // A missing panel still runs the continuation: LookAround and JoyStick reach Next only through
  // it.
  if (!panel) {
    if (then) then();
    return;
  }
  engine::Ref<engine::SceneObject> p(panel);
  engine::tw::Scale(*panel, 0.f, seconds).SetEase(engine::Ease::InOutQuad).OnComplete([p, then] {
    // The panel is switched off before the continuation runs, so a step started from there finds
    // it already inactive.
    if (engine::SceneObject* o = p.Get()) o->SetActive(false);
    if (then) then();
  });
}

// Turns the player and the touch rig off as a whole, unlike RotatePlayer, which clears only the
// movement and look flags. The bag highlight shows exactly while frozen, and the button's scale is
// reset on freezing so that it is at full size when it is the thing to press. CreateTrashBag
// freezes and its completion handler undoes it.
void TutorialController::Freeze(bool frozen) {
  if (engine::FirstPersonController* fpc = player.Get()) fpc->SetEnabled(!frozen);
  if (engine::TouchControls* rig = touchControlsRig.Get()) rig->SetEnabled(!frozen);
  Show(makeBagHighlight, frozen);
  if (engine::Button* b = MakeBagButton.Get(); b && frozen) b->Owner().node().SetLocalScale(engine::Vec3(1.f));
}

// Prefers the laptop's first child as the target and falls back to the laptop's own object when it
// has no children. Null without a laptop, which IndicatorAt ignores.
engine::SceneObject* TutorialController::LaptopMark() const {
  Laptop* l = Laptop::instance.Get();
  if (!l) return nullptr;
  const auto& kids = l->node().Children();
  return kids.empty() ? &l->Owner() : kids.front()->Object();
}

// Null when the hands are empty or when the game manager or player controller is missing; Holding
// treats all of these as not holding.
engine::SceneObject* TutorialController::HeldObject() const {
  GameManager* gm = Gm();
  Quillmoor::PlayerInteractionController* hands = gm ? gm->playerController.Get() : nullptr;
  Quillmoor::PickableItem* held = hands ? hands->_currentPickedItem.Get() : nullptr;
  return held ? &held->Owner() : nullptr;
}

template <class T>
bool TutorialController::Holding() const {
  engine::SceneObject* o = HeldObject();
  return o && o->GetComponent<T>();
}

// Counts the objects of type T that the shop area detects now, so the number can fall again if one
// is carried out. Without an area it is 0, and the storage steps keep waiting.
template <class T>
int TutorialController::InStorage() const {
  const Quillmoor::AreaDetector* area = shopAreaDetector.Get();
  return area ? static_cast<int>(area->DetectObjectOfType<T>().size()) : 0;
}

// ---- the indicator ---------------------------------------------------------------------------

namespace {

// The marker's arrow hangs this far above its root; over a tall target (a desk, a cab) the
// root rises so the arrow floats clear of the target's top instead of sinking into it.
constexpr float kArrowAboveRoot = 1.1f;
constexpr float kArrowClearance = 0.6f;

// Finds the highest world-space point of the meshes on the object and its children. The search
// starts from fallback, so the result is never below it, and an object without meshes simply
// returns it.
float TopOf(const engine::SceneObject& o, float fallback) {
  float top = fallback;
  for (const engine::MeshRenderer* r : o.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->mesh) continue;
    top = std::max(top, engine::TransformAabb(r->mesh->BoundsMin(), r->mesh->BoundsMax(), r->node().LocalToWorld()).max.y);
  }
  return top;
}

}  // namespace

void TutorialController::IndicatorAt(const engine::SceneObject* o) {
  // A null target leaves the marker where it was and does not turn the player.
  if (!o) return;
  const engine::Vec3 at = o->node().Position();
  engine::Vec3 marker = at;
  // Puts the root 0.5 below the target's top, but not below the target's own position. For a
  // target at y 0 with its top at 2.0 the root goes to 1.5 and the arrow to 2.6, 0.6 clear of the
  // top. With a top at 0.3 the sum is -0.2, so the root stays at 0 and the arrow hangs at 1.1.
  marker.y = std::max(at.y, TopOf(*o, at.y) + kArrowClearance - kArrowAboveRoot);
  ShowIndicator(at, marker);
}

void TutorialController::ShowIndicator(const engine::Vec3& position) {
  ShowIndicator(position, position);
}

void TutorialController::ShowIndicator(const engine::Vec3& target, const engine::Vec3& marker) {
  if (engine::SceneObject* i = indicator.Get()) {
    i->SetActive(true);
    i->node().SetPosition(marker);
    // The scale is set every time because the last step leaves the marker scaled to zero.
    i->node().SetLocalScale(engine::Vec3(1.f));
  }
  // The turn faces the target itself, not the arrow above it.
  RotatePlayer(target);
}

// One frame serves all controls: it is moved under the control to be pressed, so highlighting a
// new one takes it off the previous one. Passing null hides it, and so does a step whose control
// is missing.
void TutorialController::HighlightControl(engine::Component* control) {
  engine::SceneObject* frame = uiHighlight.Get();
  if (!frame) return;
  if (!control) {
    frame->SetActive(false);
    return;
  }
  frame->node().SetParent(&control->node(), false);
  frame->node().SetAsLastSibling();
  if (auto* rect = frame->GetComponent<engine::RectNode>()) rect->Stretch(-12.f, -12.f, -12.f, -12.f);
  frame->SetActive(true);
}

void TutorialController::HideIndicator() {
  Show(indicator, false);
}

// The second half of RotatePlayer. It waits as long as the turn takes, then gives movement, look
// and the touch pad back at once while the interface is still fading in. It works through a Ref,
// as the controller may be destroyed during the wait.
engine::Sequence TutorialController::TurnBack(engine::Ref<TutorialController> self) {
  co_await engine::Wait(kTurnSeconds);
  TutorialController* c = self.Get();
  if (!c) co_return;
  if (engine::CanvasGroup* g = c->canvasGroup.Get()) {
    engine::Ref<engine::CanvasGroup> group(g);
    engine::tw::Float(g, g->alpha, 1.f, kFadeBackSeconds, [group](float a) {
      if (engine::CanvasGroup* cg = group.Get()) cg->alpha = a;
    });
  }
  if (engine::FirstPersonController* fpc = c->player.Get()) {
    fpc->movementEnabled = true;
    fpc->lookEnabled = true;
  }
  Show(c->TouchPad, true);
}

// Takes control from the player, fades the interface out and turns the view to the target, all
// over kTurnSeconds; TurnBack then undoes the first two. Every step that places the marker comes
// through here, so each placing also interrupts the player for that long.
void TutorialController::RotatePlayer(const engine::Vec3& position) {
  engine::FirstPersonController* fpc = player.Get();
  if (!fpc) return;
  fpc->movementEnabled = false;
  fpc->lookEnabled = false;
  Show(TouchPad, false);
  if (engine::CanvasGroup* g = canvasGroup.Get()) {
    engine::Ref<engine::CanvasGroup> group(g);
    engine::tw::Float(g, g->alpha, 0.f, kTurnSeconds, [group](float a) {
      if (engine::CanvasGroup* cg = group.Get()) cg->alpha = a;
    });
  }
  // Level, facing the target's bearing (0 looks down -Z, growing to the left).
  const engine::Vec3 d = position - fpc->node().Position();
  // A target straight above or below has no bearing to turn to. The turn is skipped then, but the
  // fade and the wait still run, so TurnBack gives control back in every case.
  if (std::hypot(d.x, d.z) > 1e-4f) {
    const float from = fpc->Yaw(), pitch = fpc->Pitch();
    // The signs match that yaw: a target on -Z gives 0 and one on -X gives 90. The loops then
    // bring the difference within 180 degrees for the shorter way round. From 170 to a bearing of
    // -170 the difference is -340, so the goal becomes 190 and the view turns 20 degrees, not 340.
    float to = glm::degrees(std::atan2(-d.x, -d.z));
    while (to - from > 180.f) to -= 360.f;
    while (to - from < -180.f) to += 360.f;
    engine::Ref<engine::FirstPersonController> body(fpc);
    // One 0 to 1 tween drives both angles: yaw goes from its start to the goal while pitch shrinks
    // to 0, so the view ends level.
    engine::tw::Float(fpc, 0.f, 1.f, kTurnSeconds, [body, from, to, pitch](float t) {
      if (engine::FirstPersonController* f = body.Get()) f->SetLook(from + (to - from) * t, pitch * (1.f - t));
    }).SetEase(engine::Ease::InOutSine);
  }
  StartSequence(TurnBack(engine::Ref<TutorialController>(this)));
}

// ---- start-up and the per-frame checks -------------------------------------------------------

void TutorialController::Start() {
  // In these cases nothing is registered and the interface is left as it is; the pause button is
  // disabled only when the script will really run.
  if (ScriptIdle() || TutorialManager::IsWholeTutorialCompleted() || !TutorialManager::instance) return;
  // The pause button and the deals buttons stay unavailable for nearly the whole script.
  // SecondDeal gives both back once the shop is opened.
  Interactable(pauseBtn.Get(), false);
  for (const engine::Ref<engine::SceneObject>& o : DealsButtons) Show(o, false);
  Register();
  engine::Ref<TutorialController> self(this);
  // Next comes after Register, since the chain needs its steps before the first one can start.
  FunctionTimer::CreateTimer(TutorialManager::kNextStepDelay)->OnComplete([self] {
    if (TutorialController* c = self.Get()) c->Next();
  });
}

void TutorialController::Update() {
  // The two flags are raised by the start handlers of LookAround and JoyStick and lowered by their
  // completion handlers, so outside those steps the axes are not read at all.
  if (!checkForLookAround && !checkForJoystick) return;
  if (TutorialManager::IsWholeTutorialCompleted()) return;
  // The axes sum every scheme: the mouse, a gamepad's sticks and the touch rig's pads.
  if (checkForLookAround && engine::Input::GetAxis("Mouse X") > 0.f) Complete("LookAround", false, true);
  if (checkForJoystick &&
      (engine::Input::GetAxis("Horizontal") > 0.f || engine::Input::GetAxis("Vertical") > 0.f))
    Complete("JoyStick", false, true);
}

void TutorialController::DealBtnListener(Contract* card) {
  // A press counts only during BuyContract and only if the card was really accepted. The step's
  // own poll looks for the same state, so either route can complete it.
  if (!Running("BuyContract") || !card || !card->IsAccepted()) return;
  if (engine::SceneObject* i = card->indication.Get()) i->SetActive(false);
  Complete("BuyContract", true, true);
}

// ---- the steps ---------------------------------------------------------------------------------

void TutorialController::Register() {
  // 1-3: the welcome, looking and walking.
  Add(
      "WelcomeScreen",
      [this] {
        if (engine::Button* ok = welcomeOk.Get())
          Listen("WelcomeScreen", ok, ok->onClick, [this] { Complete("WelcomeScreen", false, true); });
        ScaleIn(welcomePanel.Get(), 0.75f);
        Show(bargainCloseButton.Get() ? &bargainCloseButton->Owner() : nullptr, false);
        PanelSound();
        // The joystick stays hidden until the look-around panel has closed, so that looking is
        // practised before walking.
        Show(joystick, false);
        // Without a button to press, the step would wait for ever, so it completes itself. This
        // comes last, once the rest of the setup is done.
        if (!welcomeOk) Complete("WelcomeScreen", false, true);
      },
      [this] {
        // The next step starts first, so its panel grows in while the welcome panel is still
        // shrinking away.
        Next();
        ScaleOut(welcomePanel.Get(), 1.f);
      });
  Add(
      "LookAround",
      [this] {
        Show(trackpadBg, true);
        ScaleIn(lookAroundPanel.Get(), 1.f);
        PanelSound(0.1f);
        checkForLookAround = true;
      },
      [this] {
        checkForLookAround = false;
        // The steps follow one another, with no overlap: 0.5 s of pause, 1 s for the panel to
        // shrink, then the joystick appears and JoyStick starts.
        After(0.5f, [this] {
          ScaleOut(lookAroundPanel.Get(), 1.f, [this] {
            Show(joystick, true);
            Show(trackpadBg, false);
            Next();
          });
        });
      });
  Add(
      "JoyStick",
      [this] {
        ScaleIn(joystickPanel.Get(), 1.f);
        Show(joystickBg, true);
        PanelSound();
        checkForJoystick = true;
      },
      [this] {
        checkForJoystick = false;
        // One second of pause and one of shrinking, so ShopOpen starts about 2 s after the first
        // movement.
        After(1.f, [this] {
          ScaleOut(joystickPanel.Get(), 1.f, [this] {
            Show(joystickBg, false);
            Next();
          });
        });
      });

  // 4-7: the shop, the first deal and the ride out.
  Add(
      "ShopOpen",
      [this] {
        Objective("Open <color=yellow><b>Shop</b></color> by going to the <color=yellow><b>Laptop</b></color>.");
        IndicatorAt(LaptopMark());
        When("ShopOpen", LaptopOn, [this] { Complete("ShopOpen", false, true); });
      },
      [this] {
        Next();
        HideObjective();
      });
  Add(
      "BuyDeal",
      [this] {
        // The close button is disabled so that the player cannot leave the shop before buying. The
        // completion handler enables it again for ShopClose, which needs it.
        Interactable(shopCloseButton.Get(), false);
        ToBack(shopCloseButton.Get());
        Show(bargainCloseButton.Get() ? &bargainCloseButton->Owner() : nullptr, false);
        IndicatorAt(LaptopMark());
        // Starts at 1: the first card stays as the only choice, and ShopClose brings the others
        // back.
        for (size_t i = 1; i < dealCards.size(); ++i)
          if (Quillmoor::ShopDeal* d = dealCards[i].Get()) d->Owner().SetActive(false);
        // Completed by the purchase itself: a refused one (short of cash or energy) is no step.
        for (const engine::Ref<Quillmoor::ShopDeal>& d : dealCards)
          if (Quillmoor::ShopDeal* deal = d.Get())
            Listen("BuyDeal", deal, deal->onDealBuy, [this] { Complete("BuyDeal", false, true); });
        if (!dealCards.empty() && dealCards.front()) HighlightControl(dealCards.front()->buyButton.Get());
        // Covers a deal that is already held when the step starts, for which no purchase event
        // would come.
        When("BuyDeal", [] { return Gm() && Gm()->HaveDeal(); }, [this] { Complete("BuyDeal", false, true); });
      },
      [this] {
        Next();
        Interactable(shopCloseButton.Get(), true);
        Show(bargainCloseButton.Get() ? &bargainCloseButton->Owner() : nullptr, true);
        HideIndicator();
      });
  Add(
      "ShopClose",
      [this] {
        ToFront(shopCloseButton.Get());
        HighlightControl(shopCloseButton.Get());
        // Undoes the hiding done by BuyDeal.
        for (const engine::Ref<Quillmoor::ShopDeal>& d : dealCards)
          if (Quillmoor::ShopDeal* deal = d.Get()) deal->Owner().SetActive(true);
        if (engine::Button* b = shopCloseButton.Get())
          Listen("ShopClose", b, b->onClick, [this] { Complete("ShopClose", true, true); });
        // The laptop may also be left without this button; being off is enough.
        When("ShopClose", [] { return !LaptopOn(); }, [this] { Complete("ShopClose", true, true); });
      },
      [this] {
        HighlightControl(nullptr);
        Tick(false);
        DoorOutlines(WarehouseCab(), true);
      });
  Add(
      "GoToClientSite",
      [this] {
        // Switched on here too, so the step does not depend on the completion handler of ShopClose
        // having just run.
        DoorOutlines(WarehouseCab(), true);
        // Listens from the start and not only once the text is up, so a player who drives off
        // during the delay below still completes the step.
        if (Quillmoor::TravelWithTruck* cab = WarehouseCab())
          Listen("GoToClientSite", cab, cab->onTravel, [this] { Complete("GoToClientSite", false, true); });
        When("GoToClientSite", [] { return !LaptopOn(); }, [this] {
          After(1.f, [this] {
            // The travel event may have completed the step during this second; the text and marker
            // would then appear over the following one.
            if (!Running("GoToClientSite")) return;
            Objective("Let's go to <color=yellow><b>Truck</b></color> and travel to <color=yellow><b>Client</b></color> site.");
            if (Quillmoor::TravelWithTruck* cab = WarehouseCab()) IndicatorAt(&cab->Owner());
          });
        });
      },
      [this] {
        HideIndicator();
        Tick(false);
        DoorOutlines(WarehouseCab(), false);
        // Long enough for the banner to leave: the tick takes 1.5 s and the slide out 0.5 s at the
        // default fadeDuration, 2 s together. The next objective then starts from a hidden banner.
        After(2.f, [this] { Next(); });
      });

  // 8-12: the client site (completed without saving until the ride home).
  Add(
      "PickFirstTrash",
      [this] {
        After(2.f, [this] {
          if (!Running("PickFirstTrash")) return;
          // The nearest trash of the site stands in for a practice item.
          engine::SceneObject* nearest = nullptr;
          // Larger than any distance expected in the site, so the first candidate replaces it. If
          // no item qualifies, nearest stays null and no marker is placed.
          float best = 1e9f;
          if (player)
            for (Quillmoor::TrashableItem* t : All<Quillmoor::TrashableItem>()) {
              // Picked or inactive items are skipped, as the marker would point at nothing the
              // player can see.
              if (t->IsPicked() || !t->Owner().ActiveInHierarchy()) continue;
              const float d = glm::distance(t->node().Position(), player->node().Position());
              if (d < best) best = d, nearest = &t->Owner();
            }
          IndicatorAt(nearest);
        });
        Objective("Pick all the <color=yellow><b>Trash</b></color> in the area.");
        Show(hand, true);
        // The step ends on the first press of the interact button, and the marker and hand go with
        // it. Unlike the marker, the hand and the text appear at once, without the 2 s delay.
        if (engine::Button* b = interactButton.Get())
          Listen("PickFirstTrash", b, b->onClick, [this] {
            HideIndicator();
            Show(hand, false);
            Complete("PickFirstTrash", true, false);
          });
      },
      [this] { Show(hand, false); });
  Add(
      "CreateTrashBag",
      [this] {
        // Cleared at the start so that the bag button counts only after an item has been added
        // during this step.
        bagFed_ = false;
        Objective("Now <color=yellow>Pick</color> all the <color=yellow>Trash</color> from this <color=yellow>Area</color>.");
        if (Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get())
          Listen("CreateTrashBag", picker, picker->onAddItem, [this, picker] {
            engine::Log::Debug("<color=blue>Listening</color>");
            bagFed_ = true;
            Quillmoor::TrashBag* bag = picker->trashBag.Get();
            const Quillmoor::Inventory* inv = bag ? bag->inventory.Get() : nullptr;
            // Once the bag holds kBagFreezeCount items the player is stopped, which leaves making
            // the bag as the thing to do. Completing the step releases them.
            if (inv && inv->GetTotalQuantity() >= kBagFreezeCount) Freeze(true);
          });
        if (engine::Button* b = MakeBagButton.Get())
          Listen("CreateTrashBag", b, b->onClick, [this] {
            if (bagFed_) Complete("CreateTrashBag", false, false);
          });
      },
      [this] {
        engine::Log::Debug("<color=red>Removed</color>");
        Freeze(false);
        Next();
      });
  Add(
      "PickTrash",
      [this] {
        Objective("Now we need to <color=yellow><b>Pickup</b></color> all trash");
        Quillmoor::LevelController* level = Quillmoor::LevelController::instance.Get();
        // The total has to be above 0 because a level with no items counted yet would satisfy 0 >=
        // 0 and end the step at once. With 12 items the step ends when pickedItems reaches 12.
        When("PickTrash", [level] { return level && level->TotalItems() > 0 && level->pickedItems >= level->TotalItems(); },
             [this] { Complete("PickTrash", false, false); });
      },
      [this] { Tick(true); });
  Add(
      "LoadTrashBag",
      [this] {
        DoorOutlines(ClientCab(), true);
        Objective("Let's throw <color=yellow><b>TrashBag</b></color> in truck");
        if (Quillmoor::TravelWithTruck* cab = ClientCab(); cab && cab->door1) IndicatorAt(&cab->door1->Owner());
        Quillmoor::LevelController* level = Quillmoor::LevelController::instance.Get();
        // The step waits for a full truck, a fill of 1, so loading a single bag ends it only if
        // that bag fills the truck.
        When("LoadTrashBag", [level] { return level && level->truckFill >= 1.f; },
             [this] { Complete("LoadTrashBag", false, false); });
      },
      [this] {
        DoorOutlines(ClientCab(), false);
        // Asks for the next step itself, because the step is completed with next false.
        Tick(true);
        HideIndicator();
      });
  Add(
      "PickAllTrash",
      [this] {
        Objective("All Good, Now sit in the <color=yellow><b>Truck</b></color> and go back to our <color=yellow><b>Warehouse</b></color>. . ");
        if (Quillmoor::TravelWithTruck* cab = ClientCab()) {
          IndicatorAt(&cab->Owner());
          // The ride home ends the step and is the first completion since the ride out to be
          // passed on with save true.
          Listen("PickAllTrash", cab, cab->onTravel, [this] { Complete("PickAllTrash", false, true); });
        }
      },
      [this] {
        HideIndicator();
        Tick(false);
        // The same 2 s as after the ride out, so the tick and the slide are over before the next
        // objective.
        After(2.f, [this] { Next(); });
      });

  // 13-17: unloading and sorting.
  Add(
      "OpenWareHouseTruck",
      [this] {
        Quillmoor::TravelWithTruck* cab = WarehouseCab();
        if (cab && cab->door1) IndicatorAt(&cab->door1->Owner());
        Objective("We are back, Now Open <color=yellow><b>Truck</b></color> Door.");
        // Either door will do, although the marker points at the first one. A door that is already
        // open completes the step at once.
        When("OpenWareHouseTruck",
             [cab] { return cab && ((cab->door1 && cab->door1->isOpen) || (cab->door2 && cab->door2->isOpen)); },
             [this] { Complete("OpenWareHouseTruck", false, true); });
      },
      [this] {
        HideIndicator();
        Tick(false);
        // The next step may start while the tick is still showing, because UnloadTrashBag holds
        // its own text back for 2.5 s. That puts the text 2.6 s after the tick began, past the 2 s
        // the banner needs to leave.
        After(0.1f, [this] { Next(); });
      });
  Add(
      "UnloadTrashBag",
      [this] {
        After(2.5f, [this] {
          if (Running("UnloadTrashBag")) Objective("It's time to <color=yellow><b>Unload the Truck</b></color>.");
        });
        // Polled from the start, so a bag picked up before the text appears counts; the Running
        // test above then keeps the late text away.
        When("UnloadTrashBag", [this] { return Holding<Quillmoor::TrashBag>(); },
             [this] { Complete("UnloadTrashBag", false, true); });
      },
      [this] { Tick(true); });
  Add(
      "SortingMachineBelt",
      [this] {
        Objective("Now throw Trashbag on the <color=yellow><b>Conveyer Belt</b></color>");
        IndicatorAt(conveyerBelt.Get());
        Quillmoor::SortingMachine* machine = sortingMachine.Get();
        When("SortingMachineBelt",
             [machine] {
               // Asks for two things: an empty truck, and trash in the machine. A running machine
               // also counts as having trash, since its inventory may already have been used up by
               // the time the last bag is out of the truck.
               return Gm() && Gm()->IsTruckEmpty() && machine && machine->inventory &&
                      (!machine->inventory->IsEmpty() || machine->IsRunning());
             },
             [this] { Complete("SortingMachineBelt", true, true); });
      },
      {});
  Add(
      "SortingMachineKeys",
      [this] {
        Objective("Start the <color=yellow><b>Machine</b></color> to sort the <color=yellow><b>Trash</b></color>.");
        if (Quillmoor::SortingMachineKeys* keys = sortingMachineKeys.Get()) {
          IndicatorAt(&keys->Owner());
          Listen("SortingMachineKeys", keys, keys->onSortingStart, [this] { Complete("SortingMachineKeys", true, true); });
        }
        Quillmoor::SortingMachine* machine = sortingMachine.Get();
        // Catches a machine that was started before this step began, for which the start event has
        // already passed.
        When("SortingMachineKeys", [machine] { return machine && machine->IsRunning(); },
             [this] { Complete("SortingMachineKeys", true, true); });
      },
      [this] {
        HideIndicator();
        Tick(false);
      });
  Add(
      "SortingMachineSorting",
      [this] {
        UIManager* ui = UIManager::instance.Get();
        // Leaving the sorting view by its exit button ends the step; nothing here checks how much
        // has been sorted.
        if (engine::Button* b = ui ? ui->exitSortingButton.Get() : nullptr)
          Listen("SortingMachineSorting", b, b->onClick, [this] { Complete("SortingMachineSorting", true, true); });
      },
      {});

  // 18-20: the paper shredder.
  Add(
      "ShopOpen3",
      [this] {
        Objective("Time to <color=yellow><b>Buy Paper Shredder</b></color>.");
        IndicatorAt(LaptopMark());
        // Passed on without saving, unlike the other two steps that wait for the laptop to open.
        When("ShopOpen3", LaptopOn, [this] { Complete("ShopOpen3", true, false); });
      },
      [this] { HideObjective(); });
  Add(
      "BuyMachineSelectPanel",
      [this] {
        ToBack(shopCloseButton.Get());
        HighlightControl(machinesTab.Get());
        if (engine::Button* b = machinesTab.Get()) {
          Listen("BuyMachineSelectPanel", b, b->onClick, [this] { Complete("BuyMachineSelectPanel", true, true); });
          engine::Ref<engine::Button> tab(b);
          // The tab is brought forward shortly after the step has started, through a Ref because
          // it may be gone by then.
          After(0.1f, [tab] { ToFront(tab.Get()); });
        }
      },
      {});
  Add(
      "BuyMachineTutorial",
      [this] {
        // The other tabs are disabled to keep the player on the machines page until the shredder
        // is bought. The completion handler enables the same three again.
        for (engine::Button* tab : {dealsTab.Get(), marketTab.Get(), contractsTab.Get()}) Interactable(tab, false);
        if (Quillmoor::ShopBuyItem* row = paperMachineRow.Get()) HighlightControl(row->button.Get());
        if (Quillmoor::ShopBuyItem* row = paperMachineRow.Get())
          Listen("BuyMachineTutorial", row, row->OnBuy, [this] { Complete("BuyMachineTutorial", true, true); });
        // Covers a shredder bought earlier, for which OnBuy would not come again.
        When("BuyMachineTutorial",
             [this] { return paperMachineRow && Quillmoor::ShopBuyItem::IsBought(paperMachineRow->itemName); },
             [this] { Complete("BuyMachineTutorial", true, true); });
      },
      [this] {
        for (engine::Button* tab : {dealsTab.Get(), marketTab.Get(), contractsTab.Get()}) Interactable(tab, true);
        HighlightControl(nullptr);
        // The shop closes by itself, as if the close button had been pressed.
        engine::Ref<engine::Button> close = shopCloseButton;
        After(0.1f, [close] {
          // The laptop is checked again after the delay, so a shop the player has closed meanwhile
          // does not get a second press.
          if (engine::Button* b = close.Get(); b && LaptopOn()) b->onClick.Invoke();
        });
      });

  // 21-27: the shredder and the storage area.
  Add(
      "PickSortingBox",
      [this] {
        if (Quillmoor::Baskets* b = basket.Get()) IndicatorAt(b->sortingBoxSpawnPoint.Get());
        Objective("We are done with <color=yellow><b>Sorting</b></color>, Now pickup sorted <color=yellow><b>Trash</b></color>.");
        // Any sorting box in the hands counts; the basket it came from is only what the marker
        // points at.
        When("PickSortingBox", [this] { return Holding<Quillmoor::SortingBox>(); },
             [this] { Complete("PickSortingBox", false, true); });
      },
      [this] {
        HideIndicator();
        Tick(true);
      });
  Add(
      "GotoShredderMachine",
      [this] {
        IndicatorAt(shredderMachineBlades.Get());
        // Once, on a use of the intake that it accepted: a refused one adds nothing.
        if (Quillmoor::MachineIntake* intake = machineIntake.Get())
          Listen("GotoShredderMachine", intake, intake->onAccepted, [this, intake] {
            // The machine is topped up with kIntakeGift units beyond what the player put in. They
            // go into the ledger as bought only if the machine took them, so that the ledger does
            // not count units that were not added. The step completes either way.
            if (Quillmoor::CrushingMachine* m = intake->crushingMachine.Get(); m && m->AddItems(kIntakeGift))
              MaterialLedger::Record(LedgerCount::UnitsBought, kIntakeGift);
            Complete("GotoShredderMachine", true, true);
          });
        // PickSortingBox started this step just as its banner began to slide out; the second lets
        // it leave before the new text brings it back.
        After(1.f, [this] {
          if (Running("GotoShredderMachine"))
            Objective("Sorted and Dusted, Lets pick the trash and put it in <color=yellow><b>Paper Shredder Machine</b></color>.");
        });
      },
      {});
  Add(
      "ControlPanel",
      [this] {
        if (Quillmoor::MachineControlPanel* panel = mControlPanel.Get()) {
          IndicatorAt(&panel->Owner());
          // Any use of the panel that raises onInteraction ends the step; whether the machine then
          // runs is not checked here.
          Listen("ControlPanel", panel, panel->onInteraction, [this] { Complete("ControlPanel", true, true); });
        }
        Objective("Turn the <color=yellow><b>Machine</b></color> on.");
      },
      {});
  Add(
      "PickWoodSortingBox",
      [this] {
        if (Quillmoor::Baskets* b = woodBasket.Get()) IndicatorAt(b->sortingBoxSpawnPoint.Get());
        Objective("Now pickup sorted trash.");
        When("PickWoodSortingBox", [this] { return Holding<Quillmoor::SortingBox>(); },
             [this] { Complete("PickWoodSortingBox", false, true); });
      },
      [this] {
        HideIndicator();
        Tick(true);
      });
  Add(
      "SellRawItem",
      [this] {
        Objective("Now take rest of the boxes to the <color=yellow><b>Storage Area</b></color>.");
        IndicatorAt(shopLogo.Get());
        // Stays on through the next two steps and is switched off by ShopOpen2. When the boxes
        // have arrived, the step still waits 2 s before completing, without counting them again.
        Show(storeHighlighter, true);
        // At least the three boxes of the other kinds: a fourth one is no reason to wait.
        When("SellRawItem", [this] { return InStorage<Quillmoor::SortingBox>() >= kStorageBoxes; },
             [this] { After(2.f, [this] { Complete("SellRawItem", true, true); }); });
      },
      [this] {
        HideObjective();
        HideIndicator();
      });
  Add(
      "PickPressedPaper",
      [this] {
        // Set again so that the step shows the area even when SellRawItem has not just run.
        Show(storeHighlighter, true);
        Objective("Our trash is <color=yellow><b>Processed</b></color> now, Let's take all the processed trash to the <color=yellow><b>Storage Area</b></color>.");
        IndicatorAt(PressedItemPosition.Get());
        When("PickPressedPaper", [this] { return Holding<Quillmoor::PressedItem>(); },
             [this] { Complete("PickPressedPaper", false, true); });
      },
      [this] { Next(); });
  Add(
      "SellPressedPaper",
      [this] {
        Objective("Hurray, Let's pick it up now.");
        IndicatorAt(shopLogo.Get());
        // Every bale made so far, whatever else the storage holds; at least the one in hand.
        pressedTarget_ = std::max(1, Gm() ? Gm()->pressedPaperCount : 1);
        // The target was fixed above, when the step started: with 3 bales made it waits for 3 in
        // storage, and with 0 counted it still waits for 1. Bales pressed later do not raise it.
        When("SellPressedPaper", [this] { return InStorage<Quillmoor::PressedItem>() >= pressedTarget_; },
             [this] { After(2.f, [this] { Complete("SellPressedPaper", true, true); }); });
      },
      {});

  // 28-33: selling and the contract.
  Add(
      "ShopOpen2",
      [this] {
        Objective("Now sell all trash.");
        // Arranges the shop before it is opened: the close button and machines tab go behind and
        // the market tab comes forward, ready for the selling steps.
        ToBack(shopCloseButton.Get());
        ToBack(machinesTab.Get());
        ToFront(marketTab.Get());
        Show(storeHighlighter, false);
        IndicatorAt(LaptopMark());
        When("ShopOpen2", LaptopOn, [this] { Complete("ShopOpen2", true, true); });
      },
      [this] {
        HideObjective();
        HideIndicator();
      });
  Add(
      "SellPaperTutorialStart",
      [this] {
        // Stays disabled through the selling and contract steps; ShopClose2 enables it again, so
        // the shop is not left by this button before a contract is taken.
        Interactable(shopCloseButton.Get(), false);
        ToFront(marketTab.Get());
        HighlightControl(marketTab.Get());
        if (engine::Button* b = marketTab.Get())
          Listen("SellPaperTutorialStart", b, b->onClick, [this] { Complete("SellPaperTutorialStart", true, true); });
      },
      {});
  Add(
      "SellPaperBeforeHireWorker",
      [this] {
        Show(bargainCloseButton.Get() ? &bargainCloseButton->Owner() : nullptr, false);
        HighlightControl(nullptr);
        // Completed by a sale that went through: a row with nothing to sell pays nothing.
        for (const engine::Ref<Quillmoor::ShopSellItem>& r : sellRows)
          if (Quillmoor::ShopSellItem* row = r.Get())
            Listen("SellPaperBeforeHireWorker", row, row->onSold, [this] {
              // Shown again here because this step has no completion handler to do it. A sale from
              // any of the rows ends the step.
              Show(bargainCloseButton.Get() ? &bargainCloseButton->Owner() : nullptr, true);
              Complete("SellPaperBeforeHireWorker", true, true);
            });
      },
      {});
  Add(
      "SelectContract",
      [this] {
        HighlightControl(contractsTab.Get());
        if (engine::Button* b = contractsTab.Get()) {
          Listen("SelectContract", b, b->onClick, [this] { Complete("SelectContract", true, true); });
          engine::Ref<engine::Button> tab(b);
          // Delayed and guarded in the same way as the machines tab in BuyMachineSelectPanel.
          After(0.1f, [tab] { ToFront(tab.Get()); });
        }
      },
      {});
  Add(
      "BuyContract",
      [this] {
        // The card made last; without one (a sale that made none), the first card there is.
        ContractsManager* m = ContractsManager::instance.Get();
        Contract* card = m ? m->contract.Get() : nullptr;
        // Completed cards are passed over, since pointing at one would leave the player nothing to
        // accept. If none is left, card stays null and the highlight is hidden.
        if (!card && m)
          for (Contract* c : m->Cards())
            if (!c->IsCompleted()) {
              card = c;
              break;
            }
        // Remembered for the completion handler, which has to switch off the indication on this
        // very card even if the manager's latest card has changed.
        pointedCard_ = card;
        HighlightControl(card ? card->dealBtn.Get() : nullptr);
        if (card && card->indication) card->indication->SetActive(true);
        // Accepting any card completes the step, not just the one pointed at. A contract accepted
        // earlier therefore completes it at once.
        When("BuyContract",
             [] {
               // Asked every frame while the step runs: the manager's cards, not a scene search.
               if (ContractsManager* cards = ContractsManager::instance.Get())
                 for (Contract* c : cards->Cards())
                   if (c->IsAccepted()) return true;
               return false;
             },
             [this] { Complete("BuyContract", true, true); });
      },
      [this] {
        if (Contract* c = pointedCard_.Get(); c && c->indication) c->indication->SetActive(false);
      });
  Add(
      "ShopClose2",
      [this] {
        Interactable(shopCloseButton.Get(), true);
        ToFront(shopCloseButton.Get());
        HighlightControl(shopCloseButton.Get());
        // All four tabs are enabled, whichever of them earlier steps left disabled, so the player
        // gets a fully usable shop back.
        for (engine::Button* tab : {dealsTab.Get(), marketTab.Get(), machinesTab.Get(), contractsTab.Get()})
          Interactable(tab, true);
        // The step stays the current one for a second after the laptop closes, and only then hands
        // over to HireWorker.
        When("ShopClose2", [] { return !LaptopOn(); }, [this] {
          After(1.f, [this] {
            Objective("<color=yellow><b>Hire the Worker</b></color>.");
            Complete("ShopClose2", true, true);
          });
        });
      },
      [this] {
        HighlightControl(nullptr);
        Show(bargainCloseButton.Get() ? &bargainCloseButton->Owner() : nullptr, true);
      });

  // 34-37: the worker, the night and the second deal.
  Add(
      "HireWorker",
      [this] {
        UIManager* ui = UIManager::instance.Get();
        // The deals panel gives way to the sleep warning until SecondDeal swaps them back, so no
        // new deal is offered before the night has passed.
        Show(ui ? ui->DealsPanel.Get() : nullptr, false);
        Show(ui ? ui->SleepWarning.Get() : nullptr, true);
        // Written before CheckWorkerAvailable is called below, so the setting is already in place
        // when the worker manager makes its check.
        engine::Settings::Current().SetInt(WorkerManager::kWorkerAvailableKey, 1);
        if (WorkerManager* w = WorkerManager::instance.Get()) {
          IndicatorAt(w->workerTarget.Get());
          w->CheckWorkerAvailable(true);
        }
        Objective("Now <color=yellow><b>Hire Worker</b></color>.");
        // A worker hired earlier completes the step at once. The marker and text are cleared here,
        // as the step has no completion handler.
        When("HireWorker", [] { return Gm() && Gm()->IsWorkerHired(); }, [this] {
          HideIndicator();
          HideObjective();
          Complete("HireWorker", true, true);
        });
      },
      {});
  Add(
      "GoToBed",
      [this] {
        // A sleep before this step must not count for it.
        if (GameManager* gm = Gm()) gm->transitionScreenActive = false;
        IndicatorAt(bedTarget.Get());
        Objective("Now <color=yellow><b>Go to Bed and have some rest</b></color>.");
        When("GoToBed", [] { return Gm() && Gm()->transitionScreenActive; }, [this] {
          HideIndicator();
          HideObjective();
          // Lowered again once it has been seen, so the flag does not stay raised after the step
          // that used it.
          Gm()->transitionScreenActive = false;
          Complete("GoToBed", true, true);
        });
      },
      {});
  Add(
      "SecondDeal",
      [this] {
        UIManager* ui = UIManager::instance.Get();
        Show(ui ? ui->DealsPanel.Get() : nullptr, true);
        Show(ui ? ui->SleepWarning.Get() : nullptr, false);
        Objective("Tutorial Completed, Take the second deal from the Store to <color=yellow><b>Earn More Money</b></color> & Unlock New <color=yellow><b>Shredder Machines</b></color>, Good Luck. ");
        IndicatorAt(LaptopMark());
        // Shared because select is copied into both the click listener and the poll. Either may
        // come first, and one flag between the copies makes the second call do nothing.
        auto selected = std::make_shared<bool>(false);
        auto select = [this, selected] {
          if (*selected) return;
          *selected = true;
          // The deals page is the one shown, whatever tab the shop was left on.
          for (engine::Button* tab : {marketTab.Get(), machinesTab.Get(), contractsTab.Get()})
            if (ButtonClickRadio* r = tab ? tab->GetComponent<ButtonClickRadio>() : nullptr; r && r->isSelected)
              r->Deselect();
          // Selected after the other tabs are deselected, and only if it is not selected yet.
          if (ButtonClickRadio* r = dealsTab ? dealsTab->GetComponent<ButtonClickRadio>() : nullptr; r && !r->isSelected)
            r->Select();
          Show(topBar, true);
          // From here on the controls that Start took away are back, before the deal is bought.
          Interactable(pauseBtn.Get(), true);
          for (const engine::Ref<engine::SceneObject>& o : DealsButtons) Show(o, true);
          // These listeners are added when the shop is opened, not when the step starts, so only
          // purchases made after that complete the step.
          for (const engine::Ref<Quillmoor::ShopDeal>& d : dealCards)
            if (Quillmoor::ShopDeal* deal = d.Get())
              Listen("SecondDeal", deal, deal->onDealBuy, [this] { Complete("SecondDeal", true, true); });
        };
        if (engine::Button* b = interactButton.Get()) Listen("SecondDeal", b, b->onClick, select);
        // Comes after the click listener, as an open laptop runs select inside this call.
        When("SecondDeal", LaptopOn, select);
      },
      [this] {
        HideIndicator();
        HideObjective();
        Interactable(shopCloseButton.Get(), true);
      });
  Add(
      "GoToClientSiteTutorialEnd",
      [this] {
        DoorOutlines(WarehouseCab(), true);
        When("GoToClientSiteTutorialEnd", [] { return !LaptopOn(); }, [this] {
          After(1.f, [this] {
            if (!Running("GoToClientSiteTutorialEnd")) return;
            Objective("Let's go to <color=yellow><b>Truck</b></color> and travel to <color=yellow><b>Client</b></color> site.");
            // Listens only after the laptop is closed and a further second has passed, so the
            // interact presses made before that do not end the tutorial.
            if (engine::Button* b = interactButton.Get())
              Listen("GoToClientSiteTutorialEnd", b, b->onClick,
                     [this] { Complete("GoToClientSiteTutorialEnd", false, true); });
            if (Quillmoor::TravelWithTruck* cab = WarehouseCab()) IndicatorAt(&cab->Owner());
          });
        });
      },
      [this] {
        HideIndicator();
        DoorOutlines(WarehouseCab(), false);
        // Scaled to zero as well as deactivated, so the marker stays invisible even if its object
        // is activated again; ShowIndicator would restore the scale.
        if (engine::SceneObject* i = indicator.Get()) i->node().SetLocalScale(engine::Vec3(0.f));
        engine::Log::Info("TutorialEnd");
        HideObjective();
        // The tick brings the blank banner back in, replacing the hide just started, and slides it
        // out again when it is done. It is given no continuation, as this is the last step.
        Tick(false);
        // Recorded here, when the last step completes, so a session that stops earlier does not
        // mark the tutorial as done.
        engine::Settings::Current().SetInt(TutorialManager::kTutorialCompletedKey, 1);
      });
}
