#pragma once
// TutorialController: the script of the game's one tutorial. It registers the 37 steps with
// TutorialManager at the start of the gameplay scene (only while "IsTutorialCompleted" is not
// 1), supplies each step's start and completion handlers, and decides when each step is done
// by listening to the gameplay's own events. It points through the objective banner, a 3D
// marker (`indicator`, which also draws an arrow at the screen edge while off screen) with a
// short turn of the player toward it, a tapping hand, and highlights it switches on and off.
//
// Rules every step keeps (the sound form of the script):
// - A step's listeners and waits belong to it: they are dropped when it completes, so a
//   listener never fires for a later step, and starting the running step again adds nothing.
// - A step also checks at its start whether what it waits for has already happened (a door
//   already open, a box already in hand), so it never waits for an event that has passed.
// - Buying, selling and hiring steps complete on the operation's success, not on the click.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Button;
class CanvasGroup;
class FirstPersonController;
class SceneObject;
class TouchControls;
}  // namespace engine

namespace Quillmoor {
class AreaDetector;
class Baskets;
class MachineControlPanel;
class MachineIntake;
class ShopBuyItem;
class ShopDeal;
class ShopSellItem;
class SortingMachine;
class SortingMachineKeys;
}  // namespace Quillmoor

class Contract;
class Laptop;

class TutorialController : public engine::Behaviour {
 public:
  static engine::Ref<TutorialController> instance;

  // A scripted run that tests other behaviour plays with the script idle: nothing registered,
  // "IsTutorialCompleted" left as it is. Set before the gameplay scene loads.
  static bool& ScriptIdle();

  // The step IDs, in order (also their keys in the settings store).
  static const std::vector<std::string>& StepIds();

  // --- what the script shows and switches ---------------------------------------------------
  engine::Ref<engine::SceneObject> welcomePanel, lookAroundPanel, joystickPanel;
  engine::Ref<engine::Button> welcomeOk;
  engine::Ref<engine::SceneObject> trackpadBg, joystickBg;
  engine::Ref<engine::SceneObject> joystick;  // the on-screen joystick's drawing
  engine::Ref<engine::SceneObject> indicator;  // the 3D marker
  engine::Ref<engine::SceneObject> hand;       // the tapping hand over the interact button
  engine::Ref<engine::SceneObject> makeBagHighlight;
  // A pulsing frame the script puts round the one control it wants pressed (a UI element with
  // a RectNode, stretched over its new parent).
  engine::Ref<engine::SceneObject> uiHighlight;
  engine::Ref<engine::SceneObject> storeHighlighter;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // the play screen, faded during a turn
  engine::Ref<engine::SceneObject> TouchPad;
  engine::Ref<engine::TouchControls> touchControlsRig;
  engine::Ref<engine::SceneObject> topBar;
  engine::Ref<engine::Button> pauseBtn;
  engine::Ref<engine::Button> interactButton;
  engine::Ref<engine::Button> MakeBagButton;
  engine::Ref<engine::FirstPersonController> player;

  // --- the shop ------------------------------------------------------------------------------
  engine::Ref<engine::Button> shopCloseButton;
  engine::Ref<engine::Button> bargainCloseButton;
  engine::Ref<engine::Button> dealsTab, marketTab, machinesTab, contractsTab;
  std::vector<engine::Ref<Quillmoor::ShopDeal>> dealCards;  // [0] the first offer
  std::vector<engine::Ref<engine::SceneObject>> DealsButtons;
  std::vector<engine::Ref<Quillmoor::ShopSellItem>> sellRows;
  engine::Ref<Quillmoor::ShopBuyItem> paperMachineRow;

  // --- the hall --------------------------------------------------------------------------------
  engine::Ref<engine::SceneObject> conveyerBelt;
  engine::Ref<Quillmoor::SortingMachine> sortingMachine;
  engine::Ref<Quillmoor::SortingMachineKeys> sortingMachineKeys;
  engine::Ref<Quillmoor::Baskets> basket, woodBasket;
  engine::Ref<Quillmoor::MachineIntake> machineIntake;
  engine::Ref<Quillmoor::MachineControlPanel> mControlPanel;
  engine::Ref<engine::SceneObject> shredderMachineBlades;
  engine::Ref<engine::SceneObject> PressedItemPosition;
  engine::Ref<engine::SceneObject> shopLogo;
  engine::Ref<Quillmoor::AreaDetector> shopAreaDetector;
  engine::Ref<engine::SceneObject> bedTarget;

  bool checkForLookAround = false;
  bool checkForJoystick = false;

  static constexpr float kTurnSeconds = 0.8f;
  static constexpr float kFadeBackSeconds = 1.f;
  static constexpr int kBagFreezeCount = 9;
  static constexpr int kIntakeGift = 10;  // units the first use of the shredder's intake adds
  static constexpr int kStorageBoxes = 3;  // the boxes of the other three kinds

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowIndicator(const engine::Vec3& position);
  // The marker at `marker` and the turn toward `target` (the marker floats above tall targets).
  void ShowIndicator(const engine::Vec3& target, const engine::Vec3& marker);
  void HideIndicator();
  // Puts `uiHighlight` round `control` (none: hides it).
  void HighlightControl(engine::Component* control);
  void RotatePlayer(const engine::Vec3& position);
  // A contract card's deal button was used while the tutorial runs: completes "BuyContract"
  // once that card is taken.
  void DealBtnListener(Contract* card);

  // The step running now ("" when none).
  std::string RunningStep() const;

  const char* TypeName() const override { return "TutorialController"; }

 private:
  using Fn = std::function<void()>;
  struct Hook {
    engine::Ref<engine::Object> owner;  // the event's owner: the hook is dropped with it
    std::function<void()> remove;
  };

  void Register();
  void Add(const std::string& id, Fn onStart, Fn onComplete);
  // Completes `id` through the manager.
  void Complete(const std::string& id, bool next, bool save);
  bool Running(const std::string& id) const;
  // A listener that belongs to the running step `id`: dropped when it completes, and run only
  // while `id` is the running step.
  template <class... A>
  void Listen(const std::string& id, engine::Object* owner, engine::Event<A...>& e, Fn fn) {
    if (!owner) return;
    const engine::ListenerId lid = e.AddListener(this, [this, id, fn](A...) {
      if (Running(id)) fn();
    });
    hooks_.push_back({engine::Ref<engine::Object>(owner), [&e, lid] { e.RemoveListener(lid); }});
  }
  // Runs `then` once `holds` is true while `id` runs, asked at once and then every frame.
  void When(const std::string& id, std::function<bool()> holds, Fn then);
  void DropHooks();
  void Next();
  void After(float seconds, Fn fn);
  void Objective(const std::string& text);
  void HideObjective();
  void Tick(bool thenNext);
  void PanelSound(float delay = 0.f);
  void ScaleIn(engine::SceneObject* panel, float seconds);
  void ScaleOut(engine::SceneObject* panel, float seconds, Fn then = {});
  void Freeze(bool frozen);
  void IndicatorAt(const engine::SceneObject* o);
  engine::SceneObject* LaptopMark() const;
  engine::SceneObject* HeldObject() const;
  template <class T>
  bool Holding() const;
  template <class T>
  int InStorage() const;
  engine::Sequence Delayed(float seconds, Fn fn);
  engine::Sequence WaitFor(std::string id, std::function<bool()> holds, Fn then);
  engine::Sequence TurnBack(engine::Ref<TutorialController> self);

  std::vector<Hook> hooks_;  // the running step's listeners
  bool bagFed_ = false;
  int pressedTarget_ = 0;
  engine::Ref<Contract> pointedCard_;
};
