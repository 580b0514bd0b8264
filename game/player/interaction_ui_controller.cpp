/*
 * Turns HUD presses into calls on the player's controllers, and controller events back into which
 * buttons show. Start does the wiring in both directions. Update then charges a held throw,
 * refreshes the gauge and polls the player for the throw and interact buttons, while the drop and
 * bag buttons change only on events or when the prompts are hidden or restored. While the prompts
 * are hidden, those events are stored in the "shown before" flags and applied on return.
 * ButtonHotkeys feeds keys into the buttons' own pointer handlers, so both kinds of input end in
 * the same callbacks.
 */
#include "game/player/interaction_ui_controller.h"

#include <initializer_list>
#include <string>

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/inspect.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_system.h"
#include "game/core/show.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/player_trash_pick_controller.h"

namespace Quillmoor {
namespace {

using game::Show;

}  // namespace

void InteractionUIController::Start() {
  engine::CheckRequired(*this, {{"playerController", playerController},
                                {"interactButton", interactButton},
                                {"dropButton", dropButton},
                                {"createTrashBagButton", createTrashBagButton},
                                {"throwButton", throwButton},
                                {"throwBGImage", throwBGImage},
                                {"throwFillImage", throwFillImage}});
  PlayerInteractionController* player = playerController.Get();
  if (player) {
    player->onItemPick.AddListener(this, [this] { OnItemPick(); });
    player->onItemDrop.AddListener(this, [this] { OnItemDrop(); });
    player->onItemDetect.AddListener(this, [this] { OnItemDetect(); });
    player->onItemLost.AddListener(this, [this] { OnItemLost(); });
  }
  // The bag filler lives on the player and may be added after the HUD was wired.
  if (!playerInventoryHandler && player)
    playerInventoryHandler = player->GetComponent<PlayerTrashPickController>();
  // Comes after the lookup above, so a bag filler found there gets its listeners too. One that
  // appears after this Start is not picked up.
  if (PlayerTrashPickController* bags = playerInventoryHandler.Get()) {
    bags->onAddItem.AddListener(this, [this] { OnAddItemInInventory(); });
    bags->onCreateBag.AddListener(this, [this] { OnCreateTrashBag(); });
  }
  // The buttons reach the controllers through refs: a controller gone later is a no-op.
  if (engine::Button* b = dropButton.Get()) {
    b->onClick.AddListener(this, [this] {
      if (PlayerInteractionController* p = playerController.Get()) p->DropItem();
    });
  }
  if (engine::Button* b = interactButton.Get()) {
    b->onClick.AddListener(this, [this] {
      if (PlayerInteractionController* p = playerController.Get()) p->Interact();
    });
  }
  if (engine::Button* b = createTrashBagButton.Get()) {
    b->onClick.AddListener(this, [this] {
      if (PlayerTrashPickController* t = playerInventoryHandler.Get()) t->CreateBag();
    });
  }
  if (HoldableButton* b = throwButton.Get()) {
    b->onPointerUp.AddListener(this, [this] { OnThrowButtonUp(); });
    b->onPointerDown.AddListener(this, [this] { OnThrowButtonDown(); });
  }
}

void InteractionUIController::Update() {
  PlayerInteractionController* player = playerController.Get();
  // The limit is tested before the step and the step is added whole, so the charge can end
  // slightly above maxForce: at 9.9 of 10, a step of 0.3 leaves 10.2, and it then stays there.
  if (isHoldingThrow && player && throwForce < player->maxForce)
    throwForce += engine::Time::DeltaTime() * player->forceFillSpeed;
  // Has to follow the charge step: OnThrowButtonDown shows the gauge while the force is still 0,
  // and refreshing first would hide it again at once. It also comes before the return below, so
  // the gauge empties even without a player.
  SetFillImage();
  if (!player || promptsHidden_) return;
  // These two are set from the player's state each frame, so whatever an event handler did to the
  // interact button lasts only until the next Update.
  Show(throwButton.Get(), player->isItemPicked);
  Show(interactButton.Get(), player->isInteracting);
}

void InteractionUIController::SetPromptsHidden(bool hidden) {
  // A second hide must not get past here: it would find the buttons already down and record them
  // as not shown, and they would stay down afterwards.
  if (hidden == promptsHidden_) return;
  promptsHidden_ = hidden;
  // Reads the button's own active flag, so a parent that is switched off does not count as the
  // button being hidden. An empty ref counts as not shown.
  auto shown = [](auto& ref) {
    auto* c = ref.Get();
    return c && c->Owner().ActiveSelf();
  };
  if (hidden) {
    dropShownBefore_ = shown(dropButton);
    bagShownBefore_ = shown(createTrashBagButton);
    // A throw being charged is let go of without a throw: nobody aims while the prompts are down.
    isHoldingThrow = false;
    throwForce = 0.f;
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             interactButton.Get(), dropButton.Get(), createTrashBagButton.Get(), throwButton.Get(), throwBGImage.Get()})
      Show(c, false);
    return;
  }
  // The flags may have changed since the hide: an item picked up meanwhile set dropShownBefore_
  // through ShowDrop, so the drop button appears now even if it was down before.
  Show(dropButton.Get(), dropShownBefore_);
  Show(createTrashBagButton.Get(), bagShownBefore_);
  // Needs promptsHidden_ to be false already, or Update would return before reaching the buttons.
  // It adds no charge, because hiding cleared isHoldingThrow and presses are ignored while hidden.
  Update();  // the throw and use buttons, from the hands as they are now
}

// Gives the charge as a share of the player's limit: 2.5 of 10 is 0.25. The result is not clamped
// here. Writing the test as "not greater than 0" also turns away a NaN limit, which "<= 0" would
// let through.
float InteractionUIController::ThrowFillAmount() const {
  PlayerInteractionController* player = playerController.Get();
  // No usable limit means nothing can be charged, not a division by zero.
  if (!player || !(player->maxForce > 0.f)) return 0.f;
  return throwForce / player->maxForce;
}

void InteractionUIController::SetFillImage() {
  const float fill = ThrowFillAmount();
  if (engine::Image* f = throwFillImage.Get()) f->SetFillAmount(fill);
  // Only hides. Showing the gauge is left to OnThrowButtonDown, so a charge set in some other way
  // fills it without making it appear.
  if (fill <= 0.f) Show(throwBGImage.Get(), false);
}

void InteractionUIController::OnThrowButtonDown() {
  if (promptsHidden_) return;
  isHoldingThrow = true;
  Show(throwBGImage.Get(), true);
}

void InteractionUIController::OnThrowButtonUp() {
  if (promptsHidden_) return;  // the charge was let go of when the prompts went down
  isHoldingThrow = false;
  // The force has to be handed over before it is reset below. With the force back at 0, the next
  // SetFillImage takes the gauge down.
  if (PlayerInteractionController* p = playerController.Get()) p->ThrowItem(throwForce);
  throwForce = 0.f;
  // Updates the buttons directly rather than relying on the throw to raise the drop event.
  OnItemDrop();
}

void InteractionUIController::OnItemPick() {
  Show(interactButton.Get(), false);
  // Whatever is carried can be put down.
  ShowDrop(true);
}

void InteractionUIController::OnItemDrop() {
  Show(interactButton.Get(), false);
  ShowDrop(false);
}

// The event-driven buttons: while the prompts are down, they come back as the events left them.
void InteractionUIController::ShowDrop(bool shown) {
  if (promptsHidden_) {
    dropShownBefore_ = shown;
  } else {
    Show(dropButton.Get(), shown);
  }
}

void InteractionUIController::ShowBag(bool shown) {
  if (promptsHidden_) {
    bagShownBefore_ = shown;
  } else {
    Show(createTrashBagButton.Get(), shown);
  }
}

// Nothing to do on detect or lost: Update already follows isInteracting for the interact button.
void InteractionUIController::OnItemDetect() {}
void InteractionUIController::OnItemLost() {}

void InteractionUIController::OnAddItemInInventory() {
  ShowBag(true);
}

void InteractionUIController::OnCreateTrashBag() {
  ShowBag(false);
}

void InteractionUIController::Inspect(engine::InspectVisitor& v) {
  v.Label("throwForce", std::to_string(throwForce));
  v.Label("isHoldingThrow", isHoldingThrow ? "true" : "false");
}

}  // namespace Quillmoor

namespace game {

using engine::SceneObject;

namespace {

// What a tap on the element's centre would reach.
bool Reachable(SceneObject* button) {
  if (!button || !button->ActiveInHierarchy() || button->IsDestroying()) return false;
  auto* rect = button->GetComponent<engine::RectNode>();
  if (!rect) return false;
  // The hit must land on this very object. If a covering panel, or even a child of the button, is
  // the receiver, the key does nothing.
  return engine::UiSystem::Get().HitTest(rect->ScreenRect().Center()).receiver == button;
}

template <class Fn>
void Send(SceneObject* o, Fn fn) {
  // Targets are gathered as refs before any handler runs, because a handler may add or remove
  // components and upset a loop over the live list. Each is looked up again before its call, so
  // one destroyed or disabled by an earlier handler is skipped.
  std::vector<engine::Ref<engine::Component>> targets;
  for (auto& c : o->Components())
    if (c->HandlesPointer()) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (engine::Component* c = r.Get(); c && c->IsActiveAndEnabled()) fn(*c);
}

}  // namespace

void ButtonHotkeys::Update() {
  for (Binding& b : bindings) {
    SceneObject* o = b.button.Get();
    // Reachability matters only for the press. A held binding cannot press again until its release
    // has cleared `held`.
    if (engine::Input::GetButtonDown(b.action) && !b.held && Reachable(o)) {
      Send(o, [](engine::Component& c) { c.OnPointerDown(); });
      if (b.hold) {
        b.held = true;
      } else {
        Send(o, [](engine::Component& c) { c.OnPointerUp(); });
        Send(o, [](engine::Component& c) { c.OnPointerClick(); });
      }
    } else if (b.held && (!engine::Input::GetButton(b.action) || !o)) {
      b.held = false;
      if (o) Send(o, [](engine::Component& c) { c.OnPointerUp(); });
    }
  }
}

}  // namespace game
