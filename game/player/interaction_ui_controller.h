#pragma once
// InteractionUIController: the on-screen buttons of the player's hands. It wires the interact,
// drop, make-bag and throw buttons to the interaction and trash-pick controllers, shows each
// button while it can do something, and charges the throw force while the throw button is
// held (the gauge shows the charge). ButtonHotkeys presses the same buttons from the desktop
// keys. While the prompts are hidden (a cut-away shot where the player's view is not on
// screen) every button and the gauge stay down, and each comes back as it was after.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/player/holdable_button.h"

namespace Quillmoor {

class PlayerInteractionController;
class PlayerTrashPickController;

class InteractionUIController : public engine::Behaviour {
 public:
  engine::Ref<PlayerInteractionController> playerController;
  engine::Ref<PlayerTrashPickController> playerInventoryHandler;
  engine::Ref<engine::Button> interactButton;
  engine::Ref<engine::Button> dropButton;
  engine::Ref<engine::Button> createTrashBagButton;  // make a bag of what is collected
  engine::Ref<HoldableButton> throwButton;
  engine::Ref<engine::Image> throwBGImage;    // the gauge; hidden while nothing is charged
  engine::Ref<engine::Image> throwFillImage;  // its fill: throwForce / maxForce
  float throwForce = 0.f;
  bool isHoldingThrow = false;

  void Start() override;
  void Update() override;

  void OnItemPick();
  void OnItemDrop();
  void OnItemDetect();
  void OnItemLost();
  void OnAddItemInInventory();
  void OnCreateTrashBag();
  void OnThrowButtonDown();
  void OnThrowButtonUp();
  void SetFillImage();
  float ThrowFillAmount() const;
  void SetPromptsHidden(bool hidden);
  bool PromptsHidden() const { return promptsHidden_; }

  const char* TypeName() const override { return "InteractionUIController"; }
  void Inspect(engine::InspectVisitor& v) override;

 private:
  void ShowDrop(bool shown);
  void ShowBag(bool shown);

  bool promptsHidden_ = false;
  // What the event-driven buttons showed when the prompts went down.
  bool dropShownBefore_ = false;
  bool bagShownBefore_ = false;
};

}  // namespace Quillmoor

// The desktop keys of the hands' buttons.
namespace game {

// Presses on-screen buttons from input actions, through the same pointer hooks the UI uses,
// and only when a pointer at the button's centre would reach it (shown, not covered by a panel,
// not faded out): a key does exactly what a tap does. Click buttons are clicked on the key's
// down; hold buttons are pressed on the down and released on the up.
class ButtonHotkeys : public engine::Behaviour {
 public:
  struct Binding {
    std::string action;
    engine::Ref<engine::SceneObject> button;
    bool hold = false;
    bool held = false;  // pressed by this binding and not yet released
  };
  std::vector<Binding> bindings;

  void Update() override;
  const char* TypeName() const override { return "ButtonHotkeys"; }
};

}  // namespace game
