// The sorting worker, the hire desk and the dispatch truck as the gameplay scene builds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "game/flow/game_manager.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_door.h"
#include "game/guidance/tutorial_manager.h"
#include "game/player/trash_bag.h"
#include "game/scenes/scenes.h"
#include "game/support/game_globals.h"
#include "game/workers/dispatch_manager.h"
#include "game/workers/sorting_worker.h"
#include "game/workers/sorting_worker_states.h"
#include "game/workers/worker_manager.h"
#include "support/test_world.h"

using engine::SceneObject;
using Quillmoor::Deal;
using Quillmoor::GameManager;
using Quillmoor::InventoryItemType;
using Quillmoor::TrashBag;
using testing_support::TestWorld;

namespace {

constexpr const char* kTruck = "Warehouse/DispatchBay/DispatchTruck";

// Each test calls Load itself, because the saved values must be in the store before the scene's
// parts start and read them. The globals are reset on both sides, so neither an earlier test nor
// this one leaks through the static handles.
class WorkersInGameplay : public ::testing::Test {
 protected:
  void SetUp() override { game_testing::ResetGameGlobals(); }
  void TearDown() override { game_testing::ResetGameGlobals(); }

  // The store as a run before this one left it, then the scene.
  void Load(std::vector<std::pair<std::string, int>> store = {}, float cash = -1.f) {
    for (auto& [k, v] : store) engine::Settings::Current().SetInt(k, v);
    // A negative amount leaves the key unwritten, so a test can still ask for exactly 0 cash.
    if (cash >= 0.f) engine::Settings::Current().SetFloat("Cash", cash);
    game::RegisterScenes(world.Engine().Scenes());
    world.Engine().Scenes().Load("Gameplay");
    world.Step(2);
  }
  // The helpers look their objects up again on each call and follow the result without a null
  // check, so they are for use after Load.
  SceneObject* Find(const std::string& path) { return world.Scene().Find(path); }
  DispatchController* Truck() { return Find(kTruck)->GetComponent<DispatchController>(); }
  SortingWorker* Worker() { return Find("Warehouse/SortingWorker")->GetComponent<SortingWorker>(); }
  AgentTargetQueue* Queue() { return Worker()->sortingWorkerStates->agentQueue.Get(); }
  GameManager& Gm() { return *GameManager::instance; }
  engine::Settings& Store() { return engine::Settings::Current(); }

  // The bags in the truck's bag point, in the order they were made, as material counts in
  // the bag order (metal, paper, plastic, wood).
  std::vector<std::vector<int>> Bags() {
    std::vector<std::vector<int>> out;
    for (engine::Node* n : Truck()->instantiationPoint->node().Children()) {
      TrashBag* bag = n->Object()->GetComponent<TrashBag>();
      // A destroyed bag can stay among the children until the destruction is carried out, so
      // marked ones are left out of the count.
      if (!bag || n->Object()->IsDestroying()) continue;
      std::vector<int> counts;
      // Every bag needs an entry for each material, even at zero, as the entry is read without a
      // check.
      for (InventoryItemType t : DispatchController::kBagOrder)
        counts.push_back(bag->inventory->GetItemEntryByType(t)->quantity);
      out.push_back(counts);
    }
    return out;
  }
  void ClearBags() {
    for (engine::Node* n : Truck()->instantiationPoint->node().Children()) engine::Destroy(n->Object());
    // The step lets the destruction take effect, so the next bags start from an empty bag point.
    world.Step();
  }

  TestWorld world;
};

// Guards against a worker that adds its rest point again on each frame of waiting: over a long
// run, both the queue and the number of live tweens must stay flat.
TEST_F(WorkersInGameplay, AWaitingWorkerQueuesNothingNewOver10000Frames) {
  Load({{TutorialManager::kTutorialCompletedKey, 1}, {SortingWorker::kIsHiredKey, 1}});
  ASSERT_TRUE(Worker()->isHired);
  world.RunFor(8.f);  // settle at the rest point
  // Taken once the worker has settled, so the tweens the scene runs anyway are not counted against
  // it.
  const size_t tweens = world.Engine().Tweens().Count();
  // Then from across the hall, as after a drop: the worker asks for its rest point every frame
  // of the walk back.
  SortingWorkerStates* states = Worker()->sortingWorkerStates.Get();
  states->GoToConveyor();
  size_t most = 0, mostTweens = 0;  // entries of the rest point in the queue; live tweens
  for (int frame = 0; frame < 10000; ++frame) {
    // Halfway through, a truck with bags whose doors stay shut: the worker still waits.
    if (frame == 5000) Truck()->CreateBagsForItem(20, Deal::OfCounts(5, 5, 5, 5));
    world.Step();
    size_t rests = 0;
    // Adds 1 for each queued target that is the rest point.
    for (const auto& t : Queue()->targets) rests += t.Get() == states->restPosition.Get();
    // Keeps the highest value of the run, so a build-up that clears again before the end is still
    // caught.
    most = std::max(most, rests);
    mostTweens = std::max(mostTweens, world.Engine().Tweens().Count());
  }
  EXPECT_LE(most, 1u);
  // Leaves room for two short-lived tweens above the settled count, while one extra tween per
  // frame would go far past it.
  EXPECT_LE(mostTweens, tweens + 2);
  EXPECT_LT(glm::length(Worker()->node().Position() - states->restPosition->node().Position()), 0.6f)
      << "back at rest";
}

TEST_F(WorkersInGameplay, OpeningBothDoorsSendsTheWorkerWithinAFrameAndClosingOneSendsItBack) {
  Load({{TutorialManager::kTutorialCompletedKey, 1}, {SortingWorker::kIsHiredKey, 1}});
  world.RunFor(8.f);
  Truck()->CreateBagsForItem(20, Deal::OfCounts(5, 5, 5, 5));
  world.RunFor(1.f);
  SceneObject* pick = Truck()->truckPickPoint.Get();
  Quillmoor::TravelWithTruck* doors = Truck()->travelWithTruck.Get();
  // Bags alone don't call the worker; the truck's doors are still shut.
  EXPECT_NE(Queue()->target.Get(), pick);
  doors->door1->Open();
  doors->door2->Open();
  world.Step(2);
  EXPECT_EQ(Queue()->target.Get(), pick);
  world.RunFor(1.f);
  // One shut door is enough to send the worker back. It has had only about a second since the
  // doors opened, so it returns with empty hands.
  doors->door2->Close();
  world.RunFor(1.f);
  EXPECT_EQ(Queue()->target.Get(), Worker()->sortingWorkerStates->restPosition.Get());
  EXPECT_FALSE(Worker()->sortingWorkerStates->trashBagInHand);
}

TEST_F(WorkersInGameplay, BagsHoldTenUnitsInMaterialOrderWithTheRestInALastBag) {
  Load();
  struct Case {
    Deal deal;
    std::vector<std::vector<int>> bags;  // metal, paper, plastic, wood
  };
  // OfCounts takes paper before metal, the reverse of the bag order. For 5 paper and 12 metal, the
  // first bag fills with 10 metal, and the second takes the last 2 metal and then the 5 paper.
  // With 3 of each, 9 units of metal, paper and plastic leave room for 1 wood, so 2 wood go to a
  // second bag.
  const std::vector<Case> cases = {
      {Deal::OfCounts(0, 25, 0, 0), {{10, 0, 0, 0}, {10, 0, 0, 0}, {5, 0, 0, 0}}},
      {Deal::OfCounts(3, 3, 3, 3), {{3, 3, 3, 1}, {0, 0, 0, 2}}},
      {Deal::OfCounts(5, 12, 0, 0), {{10, 0, 0, 0}, {2, 5, 0, 0}}},
      {Deal::OfCounts(0, 0, 0, 10), {{0, 0, 0, 10}}},
      {Deal::OfCounts(0, 0, 0, 0), {}},
  };
  for (const Case& c : cases) {
    Truck()->CreateBagsForItem(c.deal.totalItems(), c.deal);
    EXPECT_EQ(Bags(), c.bags) << c.deal.totalItems() << " items";
    // Without this the bags of one case would be counted again in the next.
    ClearBags();
  }
}

// The truck saves its load as one count per material, not bag by bag. 12 metal and 5 paper are
// packed again by the same rule, which gives the same two bags as before the restart.
TEST_F(WorkersInGameplay, BagsSavedInTheTruckComeBackAfterARestart) {
  Load({{"DispatchLoad_DispatchTruck0Metal", 12}, {"DispatchLoad_DispatchTruck0Paper", 5}});
  EXPECT_EQ(Bags(), (std::vector<std::vector<int>>{{10, 0, 0, 0}, {2, 5, 0, 0}}));
  EXPECT_TRUE(Truck()->HasLoad());
  // Unloaded (here: taken away at once), the saved load goes.
  ClearBags();
  // The truck notices the empty bag point while the world runs, and only then removes the saved
  // counts.
  world.RunFor(1.f);
  EXPECT_FALSE(Store().HasKey("DispatchLoad_DispatchTruck0Metal"));
  EXPECT_FALSE(Truck()->HasLoad());
}

// At ten units a bag, this count would ask for 200 million bags. The load must be refused as a
// whole and its key removed, so that the next start doesn't meet it again.
TEST_F(WorkersInGameplay, ADamagedSavedLoadIsDropped) {
  Load({{"DispatchLoad_DispatchTruck0Metal", 2000000000}});
  EXPECT_TRUE(Bags().empty());
  EXPECT_FALSE(Store().HasKey("DispatchLoad_DispatchTruck0Metal"));
}

TEST_F(WorkersInGameplay, APlayerStandingOnThePickPointDoesNotStallTheWorker) {
  Load({{TutorialManager::kTutorialCompletedKey, 1}, {SortingWorker::kIsHiredKey, 1}});
  world.RunFor(2.f);
  SceneObject* player = world.Scene().Find("Player");
  // Puts the player exactly where the worker has to stand, so the worker can't reach the middle of
  // the point and must still count as having arrived.
  player->node().SetPosition(Truck()->truckPickPoint->node().Position());
  Truck()->CreateBagsForItem(20, Deal::OfCounts(5, 5, 5, 5));
  Truck()->travelWithTruck->door1->Open();
  Truck()->travelWithTruck->door2->Open();
  bool picked = false;
  // Allows 1800 frames, thirty seconds at sixty frames a second, and stops as soon as a bag is in
  // hand.
  for (int frame = 0; frame < 60 * 30 && !picked; ++frame) {
    world.Step();
    picked = static_cast<bool>(Worker()->sortingWorkerStates->trashBagInHand);
  }
  const engine::Vec3 w = Worker()->node().Position();
  const engine::Vec3 pp = player->node().Position();
  // The target may be empty when the worker has nothing to do, so the failure message prints
  // "none" in that case.
  SceneObject* t = Queue()->target.Get();
  EXPECT_TRUE(picked) << w.x << "," << w.z << " player " << pp.x << "," << pp.z << " target "
                      << (t ? t->Name() : std::string("none")) << " queued " << Queue()->QueuedCount();
}

// Refusal works on a plain state value, so the order of its checks is tested without a scene. An
// empty text means that the truck may go.
TEST(DispatchRefusal, TheChecksComeInTheirOrder) {
  using S = DispatchController::SendState;
  struct Case {
    S state;
    std::string refusal;
  };
  S ok;
  ok.dealItems = 20;
  // Copies the good state and changes only that copy, so no case carries over into the next.
  auto with = [ok](auto change) {
    S s = ok;
    change(s);
    return s;
  };
  // From the second row on, each row drops the fault that won in the row before, so the next
  // reason in order shows: tutorial, licence, trash in a truck, then no deal. A saved visit gives
  // the same reason as an empty deal, but bags in the truck win over it.
  const std::vector<Case> cases = {
      {ok, ""},
      // Each check wins over every one after it.
      {with([](S& s) { s.tutorialCompleted = false; s.canDispatch = false; s.anyTruckBusy = true; s.dealItems = 0; }),
       DispatchController::kTutorialFirst},
      {with([](S& s) { s.canDispatch = false; s.anyTruckBusy = true; s.dealItems = 0; }), DispatchController::kNoLicence},
      {with([](S& s) { s.anyTruckBusy = true; s.dealItems = 0; }), DispatchController::kTrashInTruck},
      {with([](S& s) { s.bagsInThisTruck = true; s.visitSaved = true; }), DispatchController::kTrashInTruck},
      {with([](S& s) { s.visitSaved = true; }), DispatchController::kNoDeal},
      {with([](S& s) { s.dealItems = 0; }), DispatchController::kNoDeal},
  };
  for (const Case& c : cases) EXPECT_EQ(DispatchController::Refusal(c.state), c.refusal);
}

TEST_F(WorkersInGameplay, ASendTakesTheDealAtOnceAndCountsItHome) {
  Load({{TutorialManager::kTutorialCompletedKey, 1}});
  // Nothing has been bought yet, so the first send is refused and the truck stays where it is.
  EXPECT_EQ(Truck()->SendForCollection(), DispatchController::kNoDeal);
  Gm().SetDeal(Deal::OfCounts(5, 5, 5, 5));
  ASSERT_EQ(Truck()->SendForCollection(), "");
  // Gone with the truck: nothing left to send or to ride out with, and counted as home.
  EXPECT_FALSE(Gm().HaveDeal());
  // The send clears the bought flag and raises the purchased count by one at once, without waiting
  // for the truck to come home.
  EXPECT_EQ(Store().GetInt(GameManager::kHasBoughtDealKey), 0);
  EXPECT_EQ(Store().GetInt(GameManager::kPurchasedDealKey), 1);
  EXPECT_TRUE(Truck()->IsAway());
  // A new deal bought while the truck is away, or while its bags wait, is not sent after it.
  Gm().SetDeal(Deal::OfCounts(5, 5, 5, 5));
  EXPECT_EQ(Truck()->SendForCollection(), DispatchController::kTrashInTruck);
  // Covers the trip and the unloading, with 0.2 seconds to spare for the frame in which the bags
  // appear.
  world.RunFor(DispatchController::kAwaySeconds + DispatchController::kUnloadSeconds + 0.2f);
  EXPECT_FALSE(Truck()->IsAway());
  // The deal of 20 items fills two bags of ten.
  EXPECT_EQ(Truck()->BagsInLoadArea(), 2);
  EXPECT_EQ(Truck()->SendForCollection(), DispatchController::kTrashInTruck);
  // Still 1, so the two refused sends have not been counted as purchases.
  EXPECT_EQ(Store().GetInt(GameManager::kPurchasedDealKey), 1);
  EXPECT_TRUE(Gm().HaveDeal()) << "a refused send leaves the deal";
}

// Goes through the refusals in one world, lifting each reason before it sets the next. The deal is
// in place from the start, so kNoDeal in the middle comes from the saved visit and not from a
// missing deal.
TEST_F(WorkersInGameplay, SendRefusalsDuringTheTutorialAVisitOrWithoutALicence) {
  Load();
  Gm().SetDeal(Deal::OfCounts(5, 5, 5, 5));
  EXPECT_EQ(Truck()->SendForCollection(), DispatchController::kTutorialFirst);
  Store().SetInt(TutorialManager::kTutorialCompletedKey, 1);
  Store().SetInt(GameManager::kHasSavedDealKey, 1);
  EXPECT_EQ(Truck()->SendForCollection(), DispatchController::kNoDeal);
  Store().SetInt(GameManager::kHasSavedDealKey, 0);
  // Owned by default (saved games rely on it); a truck marked not owned is refused.
  EXPECT_TRUE(Truck()->canDispatch);
  // Changed on the running truck, since the flag is read at the moment of the send.
  Truck()->canDispatch = false;
  EXPECT_EQ(Truck()->SendForCollection(), DispatchController::kNoLicence);
  EXPECT_TRUE(Gm().HaveDeal());
  EXPECT_FALSE(Truck()->IsAway());
}

// The key is built from the id DispatchTruck0, not from the scene object's name DispatchTruck.
// Saved games hold this exact key, so another id would lose what they say about ownership. A
// stored 0 must reach the truck as not owned.
TEST_F(WorkersInGameplay, TheDispatchKeyIsTheTrucksStableId) {
  Load({{"CanDispatch_DispatchTruck0", 0}});
  EXPECT_EQ(Truck()->CanDispatchKeyName(), "CanDispatch_DispatchTruck0");
  EXPECT_FALSE(Truck()->canDispatch);
}

// With 50 in cash the hire must fail without side effects: no worker, no saved flag, and a panel
// that stays open until its close button is used.
TEST_F(WorkersInGameplay, HiringWithoutTheCashSaysSoAndThePanelStillCloses) {
  Load({{TutorialManager::kTutorialCompletedKey, 1}}, 50.f);
  WorkerManager& m = *WorkerManager::instance;
  m.WorkerHirePanel(true);
  world.Step();
  ASSERT_TRUE(engine::UiQuery::IsVisible("HUD/HireWorkerPanel/Panel"));
  m.hireBtn->onClick.Invoke();
  world.Step();
  bool told = false;
  // Looks through the whole scene for the text rather than at a fixed path. It counts only if its
  // object is active and not about to go, so a hidden pop-up that holds the same words doesn't
  // pass.
  for (SceneObject* o : world.Scene().Objects())
    if (auto* t = o->GetComponent<engine::Text>(); t && !o->IsDestroying() && o->ActiveInHierarchy() &&
                                                   t->GetText() == WorkerManager::kNotEnoughCash)
      told = true;
  EXPECT_TRUE(told) << "the warning pop-up shows \"Not Enough Cash\"";
  EXPECT_FALSE(Worker()->isHired);
  EXPECT_EQ(Store().GetInt(WorkerManager::kWorkerHiredKey), 0);
  EXPECT_TRUE(engine::UiQuery::IsVisible("HUD/HireWorkerPanel/Panel"));
  m.closeBtn->onClick.Invoke();
  world.Step();
  EXPECT_FALSE(engine::UiQuery::IsVisible("HUD/HireWorkerPanel/Panel"));
}

// Follows the desk through its three stages: shut before the offer, open while the hire is on
// offer, and shut again once it is taken. The collider decides whether the station can be used,
// and the sign shows the opposite state.
TEST_F(WorkersInGameplay, TheDeskIsClosedUntilTheHireIsOfferedAndAfterItIsTaken) {
  Load();
  engine::Collider* station = Find("Warehouse/HireDesk/HireStation")->GetComponent<engine::Collider>();
  SceneObject* sign = Find("Warehouse/HireDesk/NotAvailable");
  EXPECT_FALSE(station->Enabled());
  EXPECT_TRUE(sign->ActiveSelf());
  // Written while the scene is running, so the desk has to notice the key within the next step and
  // not only at load.
  Store().SetInt(WorkerManager::kWorkerAvailableKey, 1);  // as the tutorial does
  world.Step();
  EXPECT_TRUE(station->Enabled());
  EXPECT_FALSE(sign->ActiveSelf());
  ASSERT_TRUE(WorkerManager::instance->HireWorker());
  // No step has run since the hire, so HireWorker itself must shut the station; otherwise it could
  // be used again in the same frame.
  EXPECT_FALSE(station->Enabled());
  EXPECT_TRUE(Worker()->isHired);
  EXPECT_TRUE(Gm().isWorkerHired);
  // The worker and the manager each save a key of their own, and the hire has to set both.
  EXPECT_EQ(Store().GetInt(SortingWorker::kIsHiredKey), 1);
  EXPECT_EQ(Store().GetInt(WorkerManager::kWorkerHiredKey), 1);
}

}  // namespace
