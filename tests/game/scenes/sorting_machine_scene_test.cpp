// The sorting machine as the hall builds it: bags dropped into the hopper fill its stock, a
// turn of the key puts the stock onto the belt in the sorting view, and the run is scored.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/core/template.h"
#include "engine/input/input_system.h"
#include "engine/render/outline.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"
#include "game/processing/baskets.h"
#include "game/processing/combo_timer.h"
#include "game/processing/item_wasted.h"
#include "game/processing/sorting_machine.h"
#include "game/processing/sorting_machine_keys.h"
#include "game/scenes/game_items.h"
#include "game/scenes/scenes.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

namespace {

using Quillmoor::InventoryItemType;

// Each test gets a new world with the Gameplay scene already loaded and one frame run. The lookups
// leave a pointer null when an object or component is not found, so a test asserts the pointers it
// uses before it touches the machine.
class SortingMachineSceneTest : public ::testing::Test {
 protected:
  SortingMachineSceneTest() {
    game_testing::ResetGameGlobals();
    game::RegisterScenes(world.Engine().Scenes());
    world.Engine().Scenes().Load(game::kGameplayScene);
    world.Step(1);
    engine::SceneObject* intake = world.Scene().Find("Warehouse/SortingMachine/Hopper/Intake");
    // The machine component sits on the hopper's intake, not on the SortingMachine root, so
    // machine->node().Position() below is the point where bags have to land.
    machine = intake ? intake->GetComponent<Quillmoor::SortingMachine>() : nullptr;
    if (engine::SceneObject* key = world.Scene().Find("Warehouse/SortingMachine/Hopper/StartKey"))
      keys = key->GetComponent<Quillmoor::SortingMachineKeys>();
    player = world.Scene().Find("Player");
  }
  ~SortingMachineSceneTest() override { game_testing::ResetGameGlobals(); }

  // Where a world point shows through the sorting camera, in pointer coordinates.
  engine::Vec2 OnSortingScreen(const engine::Vec3& at) const {
    // Needs machine->_camera to be set, so the tests that use this turn the key first and assert
    // the camera. The depth in p.z is dropped, because a pointer position has only x and y.
    const engine::Vec3 p = machine->_camera.Get()->WorldToScreenPoint(at);
    return engine::Vec2(p.x, p.y);
  }

  // Units waiting inside the machine. -1 means the inventory has no entry for the type at all,
  // which keeps a missing entry apart from an entry that has run down to 0.
  int Stock(InventoryItemType t) const {
    const auto* e = machine->inventory->GetItemEntryByType(t);
    return e ? e->quantity : -1;
  }

  testing_support::TestWorld world;
  // These are plain pointers into the loaded scene. A test that loads the scene again has to look
  // up the ones it goes on using, as the restart test does for the machine.
  Quillmoor::SortingMachine* machine = nullptr;
  Quillmoor::SortingMachineKeys* keys = nullptr;  // on the hopper's start key
  engine::SceneObject* player = nullptr;
};

TEST_F(SortingMachineSceneTest, ABagDroppedIntoTheHopperFillsTheMachine) {
  ASSERT_NE(machine, nullptr);
  ASSERT_TRUE(machine->inventory);
  Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get();
  ASSERT_TRUE(picker && picker->TrashBagPrefab);
  const engine::Vec3 above = machine->node().Position() + engine::Vec3(0.f, 1.2f, 0.f);
  // A Ref, not a plain pointer, because the hopper is expected to destroy the bag: the Ref then
  // reads as false, which is what the check after the drop relies on.
  engine::Ref<engine::SceneObject> o =
      engine::Instantiate(picker->TrashBagPrefab, above, engine::QuatIdentity());
  ASSERT_TRUE(o);
  auto* bag = o->GetComponent<Quillmoor::TrashBag>();
  bag->SetBagInvisible();
  bag->inventory->AddItem(InventoryItemType::Paper, 3);
  bag->inventory->AddItem(InventoryItemType::Metal, 2);
  bag->CreateBag();
  // The bag starts 1.2 above the intake and gets 3 s of simulated time to fall in and be emptied.
  world.RunFor(3.f);
  EXPECT_FALSE(o) << "the bag stays in the world";
  EXPECT_EQ(Stock(InventoryItemType::Paper), 3);
  EXPECT_EQ(Stock(InventoryItemType::Metal), 2);
  EXPECT_EQ(machine->TotalQuantity(), 5);
}

TEST_F(SortingMachineSceneTest, ARunPutsTheStockOntoTheBeltWhereTheMachineSeesIt) {
  ASSERT_NE(machine, nullptr);
  // The run lengths used in these tests follow from this 2 s delay, so changing it in the scene
  // means working out the RunFor times again.
  EXPECT_FLOAT_EQ(machine->spawnDelay, 2.f);
  EXPECT_EQ(machine->atATimeSpawnLimit, 5);
  for (auto* b : {machine->paperBasket.Get(), machine->plasticBasket.Get(), machine->metalBasket.Get(),
                  machine->woodBasket.Get()})
    ASSERT_NE(b, nullptr);
  EXPECT_EQ(machine->paperBasket->myType, InventoryItemType::Paper);
  EXPECT_EQ(machine->woodBasket->myType, InventoryItemType::Wood);
  machine->inventory->AddItem(InventoryItemType::Metal, 1);
  machine->inventory->AddItem(InventoryItemType::Plastic, 1);
  ASSERT_TRUE(machine->StartSorting());
  // The first item comes out as the run starts and the next one spawnDelay later: one item after 1
  // s, two after 3 s.
  world.RunFor(1.f);
  EXPECT_EQ(machine->GetTrashableItems().size(), 1u);
  world.RunFor(2.f);
  EXPECT_EQ(machine->GetTrashableItems().size(), 2u);
  // Units on the belt have left the inventory, so the total is 0 although neither item has been
  // sorted.
  EXPECT_EQ(machine->TotalQuantity(), 0);
}

// An item of `type` as the game makes it, let go `height` metres over `where`.
engine::Ref<engine::SceneObject> DropItem(InventoryItemType type, const engine::SceneObject& where, float height) {
  // A type without variants gives a null Ref, which the callers catch with ASSERT_TRUE(item). The
  // first variant is enough, since the tests look only at the item's type.
  const auto& variants = game::GameItemCatalog().Get(type).prefabOfVariants;
  if (variants.empty()) return nullptr;
  return engine::Instantiate(variants[0], where.node().Position() + engine::Vec3(0.f, height, 0.f),
                             engine::QuatIdentity());
}

TEST_F(SortingMachineSceneTest, AnItemDroppedIntoItsBasketIsCountedAndItsBoxAppears) {
  ASSERT_NE(machine, nullptr);
  Quillmoor::Baskets* paper = machine->paperBasket.Get();
  ASSERT_NE(paper, nullptr);
  // No run is started and no pointer is used here: the item just falls from 0.6 above the basket,
  // so the basket has to take it on contact.
  engine::Ref<engine::SceneObject> item = DropItem(InventoryItemType::Paper, paper->Owner(), 0.6f);
  ASSERT_TRUE(item);
  world.RunFor(2.f);
  EXPECT_FALSE(item);
  EXPECT_EQ(paper->myInventory->GetTotalQuantity(), 1);
  Quillmoor::SortingBox* box = paper->sortingBox.Get();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Owner().node().Parent(), &paper->sortingBoxSpawnPoint->node());
  // The box and the basket must share one inventory object, not hold equal copies. The pointers
  // are compared, so a box with a copy of the right contents would still fail.
  EXPECT_EQ(box->inventory.Get(), paper->myInventory.Get());
}

TEST_F(SortingMachineSceneTest, AnItemOffTheBeltEndGoesBackIntoTheStock) {
  ASSERT_NE(machine, nullptr);
  engine::SceneObject* end = world.Scene().Find("Warehouse/SortingMachine/Belt/BeltEnd");
  ASSERT_NE(end, nullptr);
  // The item falls onto the catcher from 1 above it without having ridden the belt, which tests
  // the return to the stock apart from the belt's movement.
  engine::Ref<engine::SceneObject> item = DropItem(InventoryItemType::Wood, *end, 1.f);
  ASSERT_TRUE(item);
  world.RunFor(2.f);
  EXPECT_FALSE(item);
  EXPECT_EQ(Stock(InventoryItemType::Wood), 1);
}

}  // namespace

namespace {

TEST_F(SortingMachineSceneTest, ABagInAndTheKeyTurnedPutItemsOnTheBeltInTheSortingView) {
  ASSERT_NE(machine, nullptr);
  ASSERT_NE(keys, nullptr);
  engine::SceneObject* crosshair = world.Scene().Find("HUD/Crosshair");
  engine::SceneObject* sortCam = world.Scene().Find("Warehouse/SortingMachine/SortingCamera");
  engine::SceneObject* exit = world.Scene().Find("SortingHUD/ExitSorting");
  ASSERT_TRUE(player && crosshair && sortCam && exit);
  // The key must be wired to the very objects that the paths find; otherwise the checks below
  // would watch a different player or camera from the one the key switches.
  ASSERT_EQ(keys->player.Get(), player);
  ASSERT_EQ(keys->sortCam.Get(), sortCam);
  // With an empty stock the key refuses, and it must refuse before it switches anything: the
  // player stays active.
  EXPECT_FALSE(keys->Interact(player)) << "nothing to sort yet";
  EXPECT_TRUE(player->ActiveSelf());

  Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get();
  ASSERT_TRUE(picker && picker->TrashBagPrefab);
  engine::Ref<engine::SceneObject> o = engine::Instantiate(
      picker->TrashBagPrefab, machine->node().Position() + engine::Vec3(0.f, 1.2f, 0.f), engine::QuatIdentity());
  ASSERT_TRUE(o);
  auto* bag = o->GetComponent<Quillmoor::TrashBag>();
  bag->SetBagInvisible();
  bag->inventory->AddItem(InventoryItemType::Paper, 1);
  bag->inventory->AddItem(InventoryItemType::Metal, 1);
  bag->CreateBag();
  world.RunFor(3.f);
  // The key refuses an empty machine, so the bag's two units have to be in the stock before the
  // next turn can succeed.
  ASSERT_EQ(machine->TotalQuantity(), 2);

  ASSERT_TRUE(keys->Interact(player));
  EXPECT_FALSE(player->ActiveSelf());
  EXPECT_FALSE(crosshair->ActiveInHierarchy());
  EXPECT_TRUE(sortCam->ActiveInHierarchy());
  // The sorting camera has to be both the main camera and the one the machine holds, because
  // pointer positions are matched to belt items through the machine's camera.
  EXPECT_EQ(engine::Camera::Main(), sortCam->GetComponent<engine::Camera>());
  EXPECT_EQ(machine->_camera.Get(), sortCam->GetComponent<engine::Camera>());
  world.RunFor(1.f);
  EXPECT_EQ(machine->GetTrashableItems().size(), 1u);
  // Metal is out first. Plastic's turn is empty and costs about a frame, so paper follows a little
  // over 2 s after the start, well within the 5 s run in total.
  world.RunFor(4.f);
  EXPECT_EQ(machine->GetTrashableItems().size(), 2u);
  EXPECT_EQ(machine->TotalQuantity(), 0);
  // The belt seen from the sorting camera: every item on it is in the picture.
  const engine::Camera* cam = sortCam->GetComponent<engine::Camera>();
  for (Quillmoor::TrashableItem* item : machine->GetTrashableItems()) {
    const engine::Vec3 p = cam->WorldToScreenPoint(item->node().Position());
    // A positive depth means the item is in front of the camera. Without this check, a point
    // behind it could still project to x and y values inside the screen.
    EXPECT_GT(p.z, 0.f);
    EXPECT_TRUE(p.x > 0.f && p.x < engine::Screen::Width() && p.y > 0.f && p.y < engine::Screen::Height());
  }

  // Destroying the items clears the belt without any sorting. With the stock empty as well, the
  // run counts as complete within the next three frames.
  for (Quillmoor::TrashableItem* item : machine->GetTrashableItems()) engine::Destroy(&item->Owner());
  world.Step(3);
  ASSERT_TRUE(exit->ActiveInHierarchy()) << "the way out shows once the run is complete";
  // The button's event is raised directly, so this tests what leaving does and not whether a
  // pointer can hit the button.
  exit->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_TRUE(crosshair->ActiveInHierarchy());
  EXPECT_FALSE(sortCam->ActiveInHierarchy());
  EXPECT_FALSE(world.Scene().Find("SortingHUD")->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(SortingMachineSceneTest, AnItemDraggedOffTheBeltWithThePointerLandsInItsBasket) {
  ASSERT_NE(machine, nullptr);
  ASSERT_TRUE(keys && player);
  machine->inventory->AddItem(InventoryItemType::Plastic, 1);
  // Metal's turn is empty; plastic comes out one frame later.
  ASSERT_TRUE(keys->Interact(player));
  world.RunFor(1.5f);
  std::vector<Quillmoor::TrashableItem*> onBelt = machine->GetTrashableItems();
  ASSERT_EQ(onBelt.size(), 1u);
  // Held as a Ref because the basket destroys the item on taking it; onBelt[0] must not be
  // followed after that.
  engine::Ref<engine::SceneObject> item = &onBelt[0]->Owner();
  ASSERT_NE(machine->_camera.Get(), nullptr);
  auto screen = [this](const engine::Vec3& at) { return OnSortingScreen(at); };
  engine::InputInjector input;
  input.PointerDown(screen(item->node().Position()));
  // The press is only handled when a frame runs, so draggedItem can be read no earlier than after
  // this step.
  world.Step();
  ASSERT_EQ(machine->draggedItem.Get(), onBelt[0]);
  Quillmoor::Baskets* plastic = machine->plasticBasket.Get();
  // While the item is held, the basket of its type is marked with both its outline and its arrow;
  // the outline has to go off again after the drop.
  EXPECT_TRUE(plastic->outline->Enabled());
  EXPECT_TRUE(plastic->arrow->ActiveSelf());
  // Over the basket's mouth, as the player sees it carried there.
  const engine::Vec3 mouth = plastic->node().Position();
  // The carried item is shifted by offset from the point under the pointer, so the aim is the
  // mouth less that shift, at carrying height. With a mouth at x = 3 and an offset of 0.5, the aim
  // would be x = 2.5.
  const engine::Vec3 over{mouth.x - machine->offset.x, machine->itemPickHeight, mouth.z - machine->offset.z};
  for (int i = 1; i <= 10; ++i) {
    // The start of the mix is the item's current position, read again in each pass, so the steps
    // are not equal. At i = 10 the factor is 1 and the pointer is exactly at the aim, whatever
    // came before.
    input.PointerMove(glm::mix(screen(item->node().Position()), screen(over), static_cast<float>(i) / 10.f));
    world.Step();
  }
  // Released at the point of the last move, so the item does not jump as it is let go.
  input.PointerUp(screen(over));
  world.RunFor(2.f);
  EXPECT_FALSE(item) << "the basket took it";
  EXPECT_EQ(plastic->myInventory->GetTotalQuantity(), 1);
  EXPECT_EQ(machine->draggedItem.Get(), nullptr);
  EXPECT_FALSE(plastic->outline->Enabled());
}

}  // namespace

namespace {

TEST_F(SortingMachineSceneTest, ARunIsScoredWithCombosAndTheResultPanelCountsUp) {
  ASSERT_NE(machine, nullptr);
  engine::SceneObject* panel = world.Scene().Find("SortingHUD/ResultPanel");
  ASSERT_TRUE(keys && player && panel);
  machine->inventory->AddItem(InventoryItemType::Paper, 2);
  machine->inventory->AddItem(InventoryItemType::Metal, 1);
  ASSERT_TRUE(keys->Interact(player));
  Quillmoor::ComboTimer* combo = Quillmoor::ComboTimer::instance.Get();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(&combo->Owner(), world.Scene().Find("SortingHUD"));
  ASSERT_TRUE(combo->machineSound);
  EXPECT_TRUE(combo->machineSound->IsPlaying()) << "the machine hums while it sorts";
  // Metal comes out at once and the two papers about 2 s and 4 s later, with empty turns in
  // between. By 6.5 s all three are out and the machine is only waiting for the belt to clear.
  world.RunFor(6.5f);
  ASSERT_TRUE(machine->checkForWin);
  // The loop below walks this vector of its own, because each Drop takes an item away from the
  // machine while the loop is still running.
  std::vector<Quillmoor::TrashableItem*> items = machine->GetTrashableItems();
  ASSERT_EQ(items.size(), 3u);
  // Metal and one paper into their baskets back to back, the other paper into plastic.
  bool wrongDone = false;
  for (Quillmoor::TrashableItem* item : items) {
    // Whichever paper is met first becomes the wrong drop, so the result does not depend on the
    // order in which the machine lists its items.
    if (item->type == InventoryItemType::Paper && !wrongDone) {
      wrongDone = true;
      machine->plasticBasket->Drop(*item);
    } else {
      machine->BasketFor(item->type)->Drop(*item);
    }
  }
  // Only right drops count as sorted, while the total includes the wrong one: 2 of 3.
  EXPECT_EQ(combo->sortedTrashCount, 2);
  EXPECT_EQ(combo->totalItems, 3);
  EXPECT_EQ(combo->allComboCounts[1], 1) << "the second right drop chained on";
  EXPECT_TRUE(world.Scene().Find("Warehouse/SortingMachine/Basket_Plastic/Wrong")->ActiveSelf());
  world.Step(3);
  EXPECT_TRUE(panel->ActiveSelf()) << "the run is complete";
  // The panel's figures count up over time, so they are read only after 4 s, when they have
  // reached their final values.
  world.RunFor(4.f);
  auto value = [&](const char* row) {
    return world.Scene().Find(std::string("SortingHUD/ResultPanel/") + row + "/Value")->GetComponent<engine::Text>()->GetText();
  };
  // Two right drops at 0.5 kg each make 1KG, the combo bonus adds 2KG, and together they give 3KG.
  EXPECT_EQ(value("Sorted"), "1KG");
  EXPECT_EQ(value("Bonus"), "2KG");
  EXPECT_EQ(value("Total"), "3KG");
  // 2 of 3 is 66.67 percent; the panel cuts off the fraction and does not round up to 67.
  EXPECT_EQ(value("Success"), "66%");
  EXPECT_TRUE(world.Scene().Find("SortingHUD/ResultPanel/OK")->ActiveSelf());
  EXPECT_EQ(machine->metalBasket->myInventory->GetTotalQuantity(), 1);
  EXPECT_EQ(machine->paperBasket->myInventory->GetTotalQuantity(), 1);
  // The paper dropped here by mistake was scored as wrong and is not kept in the plastic basket's
  // inventory.
  EXPECT_EQ(machine->plasticBasket->myInventory->GetTotalQuantity(), 0);
  EXPECT_TRUE(machine->paperBasket->sortingBox) << "a box waits at each basket that took a right drop";

  world.Scene().Find("SortingHUD/ExitSorting")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(combo->machineSound->IsPlaying());
  EXPECT_TRUE(player->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(SortingMachineSceneTest, TheTouchSticksAreHiddenInTheSortingViewAndComeBackAsTheyWere) {
  ASSERT_NE(machine, nullptr);
  engine::SceneObject* sticks = world.Scene().Find("HUD/TouchControls");
  ASSERT_TRUE(keys && player && sticks);
  // Both states are tried, so neither always showing nor always hiding the sticks on return can
  // pass. The third pass shows that the state is noted afresh at each turn of the key, not kept
  // from the pass before.
  for (bool on : {true, false, true}) {
    sticks->SetActive(on);
    // Each pass needs a unit of its own, because the last pass used up the stock and the key
    // refuses an empty machine.
    machine->inventory->AddItem(InventoryItemType::Wood, 1);
    ASSERT_TRUE(keys->Interact(player));
    EXPECT_FALSE(sticks->ActiveSelf());
    world.RunFor(4.5f);  // wood comes out after three empty turns; the run then waits
    for (Quillmoor::TrashableItem* item : machine->GetTrashableItems()) engine::Destroy(&item->Owner());
    world.Step(3);
    // The run has to be over before the key is told that sorting has stopped; here that is called
    // directly instead of through the exit button.
    ASSERT_FALSE(machine->IsRunning());
    keys->SortingStopped();
    EXPECT_EQ(sticks->ActiveSelf(), on);
  }
}

}  // namespace

namespace {

// Left alone on the belt, an item rides from the hopper end to the far end, falls into the
// catcher and comes out again: the stock never runs dry while nobody sorts.
TEST_F(SortingMachineSceneTest, AnItemLeftOnTheBeltRidesToTheEndAndComesBack) {
  ASSERT_NE(machine, nullptr);
  machine->inventory->AddItem(InventoryItemType::Metal, 1);
  ASSERT_TRUE(machine->StartSorting());
  // Metal has the first turn, so half a second is enough to find it on the belt, still near the
  // hopper end.
  world.RunFor(0.5f);
  std::vector<Quillmoor::TrashableItem*> onBelt = machine->GetTrashableItems();
  ASSERT_EQ(onBelt.size(), 1u);
  engine::Ref<engine::SceneObject> first = &onBelt[0]->Owner();
  const float startX = first->node().Position().x;
  world.RunFor(2.f);
  ASSERT_TRUE(first);
  // The belt runs towards larger x. More than 0.6 in 2 s asks for an average of at least 0.3 per
  // second, well clear of the item merely settling.
  EXPECT_GT(first->node().Position().x, startX + 0.6f) << "the belt carries it towards the far end";
  int returns = 0;
  engine::SceneObject* end = world.Scene().Find("Warehouse/SortingMachine/Belt/BeltEnd");
  ASSERT_NE(end, nullptr);
  end->GetComponent<Quillmoor::ItemWasted>()->OnItemAdded.AddListener(nullptr, [&returns] { ++returns; });
  world.RunFor(20.f);
  EXPECT_FALSE(first) << "it fell off the far end";
  // The item may go round more than once in 20 s, so the test asks for at least one return and not
  // an exact number.
  EXPECT_GE(returns, 1);
  // Back in the stock and out again in metal's next turn: one metal on the belt or in stock.
  EXPECT_EQ(machine->StockWithItemsOut(InventoryItemType::Metal), 1);
}

// Quitting in the middle of a run loses nothing the machine or a basket took in: the items
// out on the belt are back in the stock after the restart, the sorted units in their basket.
TEST_F(SortingMachineSceneTest, ARestartMidRunKeepsTheStockAndTheBaskets) {
  ASSERT_NE(machine, nullptr);
  // Seven units go in, 3 + 2 + 2; the last check of this test accounts for all of them.
  machine->inventory->AddItem(InventoryItemType::Metal, 3);
  machine->inventory->AddItem(InventoryItemType::Paper, 2);
  machine->inventory->AddItem(InventoryItemType::Plastic, 2);
  ASSERT_TRUE(machine->StartSorting());
  // Items come out at about 0, 2 and 4 s, and the next metal would follow at about 6 s, so 4.5 s
  // falls where exactly three are out.
  world.RunFor(4.5f);  // metal, plastic and paper are out on the belt
  ASSERT_EQ(machine->GetTrashableItems().size(), 3u);
  Quillmoor::TrashableItem* metal = nullptr;
  for (Quillmoor::TrashableItem* item : machine->GetTrashableItems())
    if (item->type == InventoryItemType::Metal) metal = item;
  ASSERT_NE(metal, nullptr);
  machine->metalBasket->Drop(*metal);
  world.Step(1);
  engine::Settings& store = engine::Settings::Current();
  // Of 3 metal, one is now in the basket, which leaves 2. Paper and plastic are stored as 2
  // although one of each is on the belt, because units on the belt are saved as stock. The default
  // of -1 would show a key that was never written.
  EXPECT_EQ(store.GetInt("SortingMachineStockMetal", -1), 2);
  EXPECT_EQ(store.GetInt("SortingBasketMetal", -1), 1);
  EXPECT_EQ(store.GetInt("SortingMachineStockPaper", -1), 2);
  EXPECT_EQ(store.GetInt("SortingMachineStockPlastic", -1), 2);

  // The game starts again on the same store.
  game_testing::ResetGameGlobals();
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step(1);
  engine::SceneObject* intake = world.Scene().Find("Warehouse/SortingMachine/Hopper/Intake");
  ASSERT_NE(intake, nullptr);
  machine = intake->GetComponent<Quillmoor::SortingMachine>();
  ASSERT_NE(machine, nullptr);
  // The run itself is not resumed: the machine starts idle with an empty belt, and what was out is
  // found in the stock.
  EXPECT_FALSE(machine->IsRunning());
  EXPECT_TRUE(machine->GetTrashableItems().empty());
  EXPECT_EQ(Stock(InventoryItemType::Metal), 2);
  EXPECT_EQ(Stock(InventoryItemType::Paper), 2);
  EXPECT_EQ(Stock(InventoryItemType::Plastic), 2);
  EXPECT_EQ(machine->metalBasket->myInventory->GetTotalQuantity(), 1);
  EXPECT_TRUE(machine->metalBasket->sortingBox) << "the restored basket has its box back";
  // 2 + 2 + 2 in stock and 1 in the basket make 7, so no unit was lost or counted twice across the
  // restart.
  EXPECT_EQ(machine->TotalQuantity() + machine->metalBasket->myInventory->GetTotalQuantity(), 7);
}

}  // namespace

namespace {

// The last item of a run held over its basket is not sorted yet: the run ends with its drop,
// and the score counts it.
TEST_F(SortingMachineSceneTest, TheRunEndsOnlyOnceTheLastItemHeldIsDropped) {
  ASSERT_NE(machine, nullptr);
  ASSERT_TRUE(keys && player);
  machine->inventory->AddItem(InventoryItemType::Plastic, 1);
  ASSERT_TRUE(keys->Interact(player));
  world.RunFor(1.f);
  std::vector<Quillmoor::TrashableItem*> onBelt = machine->GetTrashableItems();
  ASSERT_EQ(onBelt.size(), 1u);
  // The basket destroys the item when it takes it, so the Ref is what shows at the end that the
  // drop was accepted.
  engine::Ref<engine::SceneObject> item = &onBelt[0]->Owner();
  ASSERT_NE(machine->_camera.Get(), nullptr);
  auto screen = [this](const engine::Vec3& at) { return OnSortingScreen(at); };
  engine::InputInjector input;
  input.PointerDown(screen(item->node().Position()));
  world.Step();
  ASSERT_EQ(machine->draggedItem.Get(), onBelt[0]);
  Quillmoor::Baskets* plastic = machine->plasticBasket.Get();
  const engine::Vec3 mouth = plastic->node().Position();
  const engine::Vec3 over{mouth.x - machine->offset.x, machine->itemPickHeight, mouth.z - machine->offset.z};
  input.PointerMove(screen(over));
  world.RunFor(2.f);  // the stock is out and the belt clear, with the item still held
  // Two flags mark two stages: isSorting goes off once nothing more is to come out, while
  // checkForWin stays on until the last item is settled. The held item must keep the second one
  // on.
  ASSERT_FALSE(machine->isSorting);
  EXPECT_TRUE(machine->checkForWin) << "the run ended with the last item in hand";
  input.PointerUp(screen(over));
  world.RunFor(2.f);
  EXPECT_FALSE(item);
  EXPECT_FALSE(machine->checkForWin);
  Quillmoor::ComboTimer* combo = Quillmoor::ComboTimer::instance.Get();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->sortedTrashCount, 1);
  EXPECT_EQ(combo->bonusSortedTrash, 1) << "the last drop is in the bonus";
  // One sorted plastic unit weighs 0.5 kg. The drop must be scored before the run closes, or this
  // figure and the bonus would still be 0.
  EXPECT_FLOAT_EQ(combo->sortedTrashWeight, 0.5f);
}

}  // namespace
