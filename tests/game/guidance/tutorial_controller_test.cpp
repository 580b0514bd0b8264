// The tutorial script in the real gameplay scene: each test starts it at one step (the steps
// before it marked done in the store, as a restart after them would) and plays that step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_manager.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"
#include "game/guidance/tutorial_controller.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/inventory.h"
#include "engine/ui/slider.h"
#include "game/market/bargain.h"
#include "game/market/contract.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_sell_item.h"
#include "game/player/player_interaction_controller.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/machine_intake.h"
#include "game/processing/pressed_item.h"
#include "game/processing/sorting_box.h"
#include "game/scenes/scenes.h"
#include "game/support/game_globals.h"
#include "game/workers/dispatch_controller.h"
#include "game/workers/dispatch_manager.h"
#include "game/workers/worker_manager.h"
#include "support/test_world.h"

using engine::Vec2;
using engine::Vec3;
using Quillmoor::GameManager;
using testing_support::TestWorld;

namespace {

class TutorialControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_testing::ResetGameGlobals();
    TutorialController::ScriptIdle() = false;
    game::RegisterScenes(world.Engine().Scenes());
  }
  void TearDown() override {
    input.ReleaseAll();
    TutorialController::ScriptIdle() = true;
    game_testing::ResetGameGlobals();
  }

  // The gameplay scene with every step before `id` done: `id` runs once the start-up's pause
  // is over.
  void StartAt(const std::string& id) {
    for (const std::string& step : TutorialController::StepIds()) {
      if (step == id) break;
      engine::Settings::Current().SetInt(step, 1);
    }
    world.Engine().Scenes().Load(game::kGameplayScene);
    world.Step();
    world.RunFor(0.6f);
    ASSERT_NE(Script(), nullptr);
    ASSERT_EQ(Script()->RunningStep(), id);
  }
  TutorialController* Script() { return TutorialController::instance.Get(); }
  TutorialManager* Manager() { return TutorialManager::instance.Get(); }
  std::string Running() { return Script() ? Script()->RunningStep() : std::string(); }
  bool Saved(const std::string& id) { return engine::Settings::Current().GetInt(id, 0) == 1; }
  int LogLines(const std::string& line) {
    int n = 0;
    for (const auto& e : world.Log().Entries()) n += e.message == line;
    return n;
  }
  // An object with an inventory (and `T`) standing in the storage area.
  template <class T>
  T* InStorage(const std::string& name, float dx) {
    const Vec3 at = Script()->shopAreaDetector->node().Position() + Vec3(dx, 0.5f, 0.f);
    engine::SceneObject* o = world.Scene().CreateObject(name);
    o->SetLayer(engine::LayerMask::NameToLayer("Item"));
    o->node().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    o->AddComponent<Quillmoor::Inventory>()->maxQuantity = 20;
    return o->AddComponent<T>();
  }
  void SetCash(float cash) {
    Tessary::CurrencyManager* w = Tessary::CurrencyManager::instance.Get();
    w->SubtractCurrencyValue("Cash", w->TotalCurrencyFor("Cash"));
    w->PlusCurrencyValue("Cash", cash);
  }

  TestWorld world;
  engine::InputInjector input;
};

TEST_F(TutorialControllerTest, AFreshStoreQueuesTheThirtySevenStepsAndStartsTheWelcome) {
  StartAt("WelcomeScreen");
  ASSERT_EQ(Manager()->tutorialQueue.size(), 37u);
  for (size_t i = 0; i < 37; ++i) {
    EXPECT_EQ(Manager()->tutorialQueue[i], TutorialController::StepIds()[i]);
    EXPECT_EQ(Manager()->Find(TutorialController::StepIds()[i])->Index, static_cast<int>(i));
  }
  // Held back until the second deal: the pause button.
  ASSERT_NE(Script()->pauseBtn.Get(), nullptr);
  EXPECT_FALSE(Script()->pauseBtn->interactable);
  EXPECT_TRUE(Script()->welcomePanel->ActiveSelf());
}

// Starting the running step again (a stray "next" from an earlier listener) runs its start
// handler no second time: no second listener, no second start line.
TEST_F(TutorialControllerTest, StartingTheRunningStepAgainAddsNothing) {
  StartAt("SortingMachineSorting");
  engine::Button* exit = UIManager::instance->exitSortingButton.Get();
  ASSERT_NE(exit, nullptr);
  const size_t listeners = exit->onClick.ListenerCount();
  Manager()->StartNextTutorial();
  Manager()->CompleteTutorial("LookAround", true, true);  // not the head: schedules a start
  world.RunFor(0.6f);
  EXPECT_EQ(exit->onClick.ListenerCount(), listeners);
  EXPECT_EQ(LogLines("Tutorial <color=green> SortingMachineSorting </color> started."), 1);
  exit->onClick.Invoke();
  EXPECT_TRUE(Saved("SortingMachineSorting"));
}

// The look-around and walking checks read the axes every scheme feeds: the mouse, a
// gamepad's sticks and the touch rig's pads. Only right (look, walk) or forward (walk) counts.
struct SchemeCase {
  const char* name;
  const char* step;
  int scheme;  // 0 mouse/keys, 1 gamepad, 2 touch
  float x, y;  // look delta or walk direction
  bool completes;
};

class TutorialControlSchemesTest : public TutorialControllerTest,
                                   public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(TutorialControlSchemesTest, OnlyARightLookOrAForwardWalkCompletesTheStep) {
  const SchemeCase c = GetParam();
  StartAt(c.step);
  world.RunFor(1.2f);  // the panel scales in
  const bool look = std::string(c.step) == "LookAround";
  const Vec2 centre = look ? Vec2(1500.f, 500.f) : Vec2(300.f, 300.f);
  if (c.scheme == 2) {  // the first touch switches the rig on
    input.TouchDown(9, {900.f, 700.f});
    world.Step();
    input.TouchUp(9, {900.f, 700.f});
    world.Step();
    input.TouchDown(1, centre);
    world.Step();
  }
  for (int frame = 0; frame < 20; ++frame) {
    if (c.scheme == 0 && look) input.MoveMouse(Vec2(600.f, 400.f), Vec2(c.x * 20.f, c.y * 20.f));
    if (c.scheme == 0 && !look && frame == 0) {
      if (c.x > 0.f) input.PressKey(engine::KeyCode::D);
      if (c.x < 0.f) input.PressKey(engine::KeyCode::A);
      if (c.y > 0.f) input.PressKey(engine::KeyCode::W);
      if (c.y < 0.f) input.PressKey(engine::KeyCode::S);
    }
    if (c.scheme == 1 && frame == 0) {
      using Stick = engine::InputSystem::Stick;
      input.SetStick(look ? Stick::RightX : Stick::LeftX, c.x);
      input.SetStick(look ? Stick::RightY : Stick::LeftY, c.y);
    }
    if (c.scheme == 2) input.TouchMove(1, centre + Vec2(c.x, c.y) * (10.f * static_cast<float>(frame + 1)));
    world.Step();
  }
  EXPECT_EQ(Saved(c.step), c.completes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, TutorialControlSchemesTest,
    ::testing::Values(SchemeCase{"MouseRight", "LookAround", 0, 1.f, 0.f, true},
                      SchemeCase{"MouseLeft", "LookAround", 0, -1.f, 0.f, false},
                      SchemeCase{"MouseUp", "LookAround", 0, 0.f, 1.f, false},
                      SchemeCase{"RightStickRight", "LookAround", 1, 1.f, 0.f, true},
                      SchemeCase{"RightStickLeft", "LookAround", 1, -1.f, 0.f, false},
                      SchemeCase{"LookPadRight", "LookAround", 2, 1.f, 0.f, true},
                      SchemeCase{"LookPadLeft", "LookAround", 2, -1.f, 0.f, false},
                      SchemeCase{"KeysForward", "JoyStick", 0, 0.f, 1.f, true},
                      SchemeCase{"KeysRight", "JoyStick", 0, 1.f, 0.f, true},
                      SchemeCase{"KeysBack", "JoyStick", 0, 0.f, -1.f, false},
                      SchemeCase{"KeysLeft", "JoyStick", 0, -1.f, 0.f, false},
                      SchemeCase{"LeftStickForward", "JoyStick", 1, 0.f, 1.f, true},
                      SchemeCase{"LeftStickLeft", "JoyStick", 1, -1.f, 0.f, false},
                      SchemeCase{"TouchJoystickForward", "JoyStick", 2, 0.f, 1.f, true},
                      SchemeCase{"TouchJoystickBack", "JoyStick", 2, 0.f, -1.f, false}),
    [](const ::testing::TestParamInfo<SchemeCase>& info) { return std::string(info.param.name); });

// The shredder's intake adds its ten units once, on a use it accepted; a refused use (no box
// in hand) adds nothing, and nothing is added after the step.
TEST_F(TutorialControllerTest, TheIntakeGiftComesOnceAndNeverForARefusedUse) {
  StartAt("GotoShredderMachine");
  Quillmoor::MachineIntake* intake = Script()->machineIntake.Get();
  ASSERT_NE(intake, nullptr);
  Quillmoor::CrushingMachine* machine = intake->crushingMachine.Get();
  const int before = machine->MaterialQuantity();
  GameManager* gm = GameManager::instance.Get();
  EXPECT_FALSE(intake->Interact(&gm->playerController->Owner()));
  world.Step();
  EXPECT_EQ(machine->MaterialQuantity(), before);
  EXPECT_EQ(Running(), "GotoShredderMachine");

  intake->onAccepted.Invoke();
  world.Step();
  EXPECT_EQ(machine->MaterialQuantity(), before + TutorialController::kIntakeGift);
  EXPECT_TRUE(Saved("GotoShredderMachine"));
  intake->onAccepted.Invoke();
  intake->onAccepted.Invoke();
  EXPECT_EQ(machine->MaterialQuantity(), before + TutorialController::kIntakeGift);
}

// The storage steps wait for at least what they need: four boxes are no reason to wait for
// three, and bales count whatever else stands beside them.
struct StorageCase {
  const char* step;
  int boxes, bales, made;  // in storage; bales made so far (the target of the bale step)
  bool completes;
};

class TutorialStorageTest : public TutorialControllerTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(TutorialStorageTest, CountsAtLeastWhatTheStepNeeds) {
  const StorageCase c = GetParam();
  for (const std::string& step : TutorialController::StepIds()) {
    if (step == c.step) break;
    engine::Settings::Current().SetInt(step, 1);
  }
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step();
  GameManager::instance->pressedPaperCount = c.made;
  for (int i = 0; i < c.boxes; ++i) InStorage<Quillmoor::SortingBox>("Box", -3.f + 1.2f * i);
  for (int i = 0; i < c.bales; ++i) InStorage<Quillmoor::PressedItem>("Bale", -3.f + 1.2f * i);
  world.RunFor(3.5f);
  EXPECT_EQ(Saved(c.step), c.completes);
}

INSTANTIATE_TEST_SUITE_P(Counts, TutorialStorageTest,
                         ::testing::Values(StorageCase{"SellRawItem", 2, 0, 0, false},
                                           StorageCase{"SellRawItem", 3, 0, 0, true},
                                           StorageCase{"SellRawItem", 4, 0, 0, true},
                                           StorageCase{"SellPressedPaper", 2, 1, 2, false},
                                           StorageCase{"SellPressedPaper", 3, 2, 2, true},
                                           StorageCase{"SellPressedPaper", 0, 3, 2, true}));

// Buying a deal, a machine or selling completes its step only when the operation went
// through; a click that was refused leaves the step running.
TEST_F(TutorialControllerTest, ARefusedDealPurchaseLeavesTheStepRunning) {
  StartAt("BuyDeal");
  Quillmoor::ShopDeal* deal = Script()->dealCards.front().Get();
  // The bargain panel asks the card's price.
  engine::SceneObject* panel = UIManager::instance->bargain.Get();
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  Bargain* bargain = panel->GetComponent<Bargain>();
  bargain->SetBargain(deal->price, {}, false);
  bargain->bargainSlider->SetValue(deal->price);
  ASSERT_GT(bargain->CalculateNewPrice(), 0.f);
  SetCash(1.f);
  deal->BuyDeal();
  world.Step();
  EXPECT_EQ(Running(), "BuyDeal");
  SetCash(10000.f);
  deal->BuyDeal();
  world.Step();
  EXPECT_TRUE(Saved("BuyDeal"));
}

TEST_F(TutorialControllerTest, ARefusedMachinePurchaseLeavesTheStepRunning) {
  StartAt("BuyMachineTutorial");
  Quillmoor::ShopBuyItem* row = Script()->paperMachineRow.Get();
  ASSERT_NE(row, nullptr);
  SetCash(0.f);
  row->BuyItem();
  world.Step();
  EXPECT_EQ(Running(), "BuyMachineTutorial");
  SetCash(10000.f);
  row->BuyItem();
  world.Step();
  EXPECT_TRUE(Saved("BuyMachineTutorial"));
}

TEST_F(TutorialControllerTest, ASaleOfNothingLeavesTheStepRunning) {
  StartAt("SellPaperBeforeHireWorker");
  Quillmoor::ShopSellItem* row = nullptr;
  for (const auto& r : Script()->sellRows)
    if (r && r->Type() == Quillmoor::InventoryItemType::Plastic) row = r.Get();
  ASSERT_NE(row, nullptr);
  row->inventories.emplace();
  row->SellItem();
  world.Step();
  EXPECT_EQ(Running(), "SellPaperBeforeHireWorker");
  auto* box = InStorage<Quillmoor::SortingBox>("Box", 0.f);
  box->GetComponent<Quillmoor::Inventory>()->items = {{row->inventoryItem, 3}};
  world.Step(2);
  row->inventories.emplace();
  row->SellItem();
  world.Step();
  EXPECT_TRUE(Saved("SellPaperBeforeHireWorker"));
}

// The contract step with no card made (no sale made one): no crash, nothing completes until
// a card is taken; a card's deal button alone (not taken) completes nothing.
TEST_F(TutorialControllerTest, TheContractStepWithoutACardWaitsForOneToBeTaken) {
  ContractsManager* m = nullptr;
  StartAt("BuyContract");
  m = ContractsManager::instance.Get();
  ASSERT_NE(m, nullptr);
  world.Step(5);
  EXPECT_EQ(Running(), "BuyContract");
  Contract* card = m->GenerateContract();
  ASSERT_NE(card, nullptr);
  world.Step(2);
  Script()->DealBtnListener(card);
  EXPECT_EQ(Running(), "BuyContract");
  card->GetContract();
  Script()->DealBtnListener(card);
  world.Step();
  EXPECT_TRUE(Saved("BuyContract"));
}

// A step whose event already happened before it started completes at once.
TEST_F(TutorialControllerTest, AStepWhoseConditionAlreadyHoldsCompletesAtItsStart) {
  for (const std::string& step : TutorialController::StepIds()) {
    if (step == "OpenWareHouseTruck") break;
    engine::Settings::Current().SetInt(step, 1);
  }
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step();
  Quillmoor::TravelWithTruck* cab = GameManager::instance->warehouseTruck->travelWithTruck.Get();
  ASSERT_NE(cab, nullptr);
  cab->door1->isOpen = true;  // opened before the step began
  world.RunFor(0.6f);
  EXPECT_TRUE(Saved("OpenWareHouseTruck"));
}

// A sleep before the bed step does not count for it: the step clears the flag at its start
// and waits for a sleep of its own.
TEST_F(TutorialControllerTest, TheBedStepClearsAnEarlierTransition) {
  for (const std::string& step : TutorialController::StepIds()) {
    if (step == "GoToBed") break;
    engine::Settings::Current().SetInt(step, 1);
  }
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step();
  GameManager::instance->transitionScreenActive = true;
  world.RunFor(0.6f);
  EXPECT_EQ(Running(), "GoToBed");
  EXPECT_FALSE(GameManager::instance->transitionScreenActive);
  GameManager::instance->transitionScreenActive = true;  // the bed's own fade
  world.Step(2);
  EXPECT_TRUE(Saved("GoToBed"));
  EXPECT_FALSE(GameManager::instance->transitionScreenActive);
}

// Over a tall target (the hire desk with its sign) the marker's arrow floats above the target's
// top instead of sinking into it, while the turn still faces the target itself.
TEST_F(TutorialControllerTest, TheMarkerFloatsOverATallTargetAndTheTurnFacesTheTarget) {
  StartAt("HireWorker");
  const engine::SceneObject* marker = Script()->indicator.Get();
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->ActiveInHierarchy());
  ASSERT_TRUE(WorkerManager::instance);
  const engine::SceneObject* desk = WorkerManager::instance->workerTarget.Get();
  ASSERT_NE(desk, nullptr);
  float top = desk->node().Position().y;
  for (const engine::MeshRenderer* r : desk->GetComponentsInChildren<engine::MeshRenderer>())
    top = std::max(top, engine::TransformAabb(r->mesh->BoundsMin(), r->mesh->BoundsMax(), r->node().LocalToWorld()).max.y);
  ASSERT_GT(top, desk->node().Position().y + 1.1f) << "the desk is not taller than the arrow's height";
  const engine::SceneObject* arrow = marker->FindChild("Arrow");
  ASSERT_NE(arrow, nullptr);
  EXPECT_GT(arrow->node().Position().y, top + 0.3f);

  world.RunFor(1.2f);  // the turn
  const engine::FirstPersonController* fpc = Script()->player.Get();
  ASSERT_NE(fpc, nullptr);
  const Vec3 d = desk->node().Position() - fpc->node().Position();
  EXPECT_NEAR(fpc->Yaw(), glm::degrees(std::atan2(-d.x, -d.z)), 1.0f);
}

// Sending the deal off with the dispatch truck is refused while the tutorial runs: its trip
// is the tutorial's own, and the deal stays in hand.
TEST_F(TutorialControllerTest, DispatchIsRefusedDuringTheTutorial) {
  StartAt("GoToClientSite");
  Quillmoor::Deal deal;
  deal.totalPapers = deal.totalMetals = deal.totalPlastics = deal.totalWoods = 5;
  GameManager::instance->SetDeal(deal);
  DispatchManager* dispatch = DispatchManager::InstanceIfAny();
  ASSERT_NE(dispatch, nullptr);
  ASSERT_FALSE(dispatch->allDispatchTruck.empty());
  DispatchController* truck = dispatch->allDispatchTruck.front().Get();
  truck->canDispatch = true;
  EXPECT_EQ(truck->SendForCollection(), DispatchController::kTutorialFirst);
  EXPECT_TRUE(GameManager::instance->HaveDeal());
  EXPECT_EQ(Running(), "GoToClientSite");
}

// The last step writes the end of the tutorial; the next start registers nothing.
TEST_F(TutorialControllerTest, TheLastStepEndsTheTutorialForGood) {
  StartAt("GoToClientSiteTutorialEnd");
  world.RunFor(1.5f);
  Script()->interactButton->onClick.Invoke();
  world.Step();
  EXPECT_EQ(engine::Settings::Current().GetInt(TutorialManager::kTutorialCompletedKey, 0), 1);
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step();
  world.RunFor(0.6f);
  EXPECT_TRUE(Manager()->tutorials.empty());
  EXPECT_EQ(Running(), "");
}

}  // namespace
