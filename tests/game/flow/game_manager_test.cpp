/*
 * Drives a GameManager through its public calls on a small stage and checks what the player, the
 * screen, the trucks and the settings store show afterwards. Most tests seed settings keys, call
 * Load to build and start the scene, give the manager a deal, board a truck with SitInTruck and
 * then run simulated time until the wanted phase of the trip. The settings store is shared, global
 * state: it decides what the manager does at start-up, so keys that matter there must be written
 * before Load. Events raised by the manager are collected in the fixture's vectors, which lets a
 * test check how often and in which order they came.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/material_ledger.h"
#include "game/flow/area_detector.h"
#include "game/flow/client_site.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/trash_bag.h"
#include "support/game_ui.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

using engine::Vec3;
using Quillmoor::ClientSite;
using Quillmoor::Deal;
using Quillmoor::GameManager;
using Quillmoor::TruckController;
using Quillmoor::TruckType;
using testing_support::TestWorld;

namespace {

constexpr float kW = 1.f;  // transitionDuration 1 s: each travel wait is 1 * 0.5 + 0.5 s
// Two metres a side means the load area reaches 1 from its centre on each axis; the bag tests
// choose their offsets against that.
constexpr Vec3 kLoadAreaSize{2.f, 2.f, 2.f};

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

// The counts vary but the weights are fixed and add up to the total, 12.5 + 7 + 3 + 20 = 42.5.
// Nonzero weights let a test tell a deal that was taken whole from one where only the counts came
// through.
Deal MakeDeal(int papers, int metals, int plastics, int woods) {
  Deal d = Deal::OfCounts(papers, metals, plastics, woods);
  d.paperWeight = 12.5f;
  d.metalWeight = 7.f;
  d.plasticWeight = 3.f;
  d.woodWeight = 20.f;
  d.totalWeight = 42.5f;
  return d;
}

// Position and yaw are local to `parent`, so a point under a client site moves with that site's
// root; with a null parent they are world values.
engine::SceneObject* Point(engine::Scene& s, const std::string& name, engine::SceneObject* parent, Vec3 at,
                           float yaw) {
  engine::SceneObject* p = s.CreateObject(name, parent);
  p->node().SetLocalPosition(at);
  p->node().SetLocalEulerAngles({0.f, yaw, 0.f});
  return p;
}

// A truck with its load area, as the scene's trucks have them.
TruckController* Truck(engine::Scene& s, const std::string& name, engine::SceneObject* parent, Vec3 at,
                       TruckType type) {
  engine::SceneObject* truck = Point(s, name, parent, at, 0.f);
  auto* controller = truck->AddComponent<TruckController>();
  controller->truckType = type;
  // The load area gets no position of its own, so its centre is the truck's origin and it moves
  // and hides with the truck.
  engine::SceneObject* load = s.CreateObject("LoadArea", truck);
  auto* area = load->AddComponent<Quillmoor::AreaDetector>();
  area->cubeSize = kLoadAreaSize;
  // Only objects on the item layer are detected, which is why Bag puts its object on that layer.
  area->detectionLayer = engine::LayerMask::GetMask({"Item"});
  controller->areaDetector = area;
  return controller;
}

// The game manager with everything it is wired to in the gameplay scene, on a small stage:
// the warehouse (spawn points, truck, container), `siteCount` client sites far apart, the
// HUD panels, the bed, the wallet and three machine unlock buttons.
class GameManagerTest : public ::testing::Test {
 protected:
  // Settings and other globals outlive a single test, so they are reset on both sides: before,
  // against whatever ran earlier, and after, so nothing is left for later tests.
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }

  engine::Settings& Store() { return engine::Settings::Current(); }

  // Builds and wires the whole stage inside the load callback, then takes one step so that
  // start-up code runs. `withCabs` and any settings the manager reads at start-up must be set
  // before this call. It appends to the fixture's vectors without clearing them, so after a second
  // Load in one test the indices still count from the first stage.
  void Load(int siteCount = 4) {
    world.Load([this, siteCount](engine::Scene& s) {
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      engine::SceneObject* fade = game_test::MakeUi(s, "Fade", canvas);
      fadeImage = fade->AddComponent<engine::Image>();
      // Starts fully transparent, so an alpha above zero can only come from a fade.
      fadeImage->color = {0.f, 0.f, 0.f, 0.f};
      progress = game_test::MakeUi(s, "Progress", canvas);
      // The two progress objects start hidden, so that finding them active later shows that the
      // trip switched them on.
      progress->SetActive(false);
      overall = game_test::MakeUi(s, "OverallFillBG", canvas);
      overall->SetActive(false);
      auto* ui = s.CreateObject("UIManager")->AddComponent<UIManager>();
      deals = game_test::MakeUi(s, "DealsPanel", canvas);
      sleepWarning = game_test::MakeUi(s, "SleepWarning", canvas);
      sleepWarning->SetActive(false);
      ui->DealsPanel = deals;
      ui->SleepWarning = sleepWarning;

      auto* wallet = s.CreateObject("Wallet")->AddComponent<Tessary::CurrencyManager>();
      // The wallet tests count from these balances: 100 cash and no energy.
      wallet->currencies = {Tessary::Currency("Cash", 100.f), Tessary::Currency("Energy", 0.f)};

      engine::SceneObject* warehouse = s.CreateObject("Warehouse");
      // The two warehouse points differ in place and in yaw, so a test can tell which of them the
      // player was sent to and whether the facing was taken over as well.
      engine::SceneObject* spawn = Point(s, "WareHouseSpawnPoint", warehouse, {2.f, 0.f, 3.f}, 180.f);
      engine::SceneObject* reset = Point(s, "ResetWarHouseSpawnPoint", warehouse, {-6.f, 0.f, 5.f}, 90.f);
      TruckController* truck =
          Truck(s, "WarehouseTruck", warehouse, {10.f, 0.f, 0.f}, TruckType::WarehouseSide);
      container = Point(s, "WareHouseTruckContainer", &truck->Owner(), {0.f, 0.2f, 0.5f}, 0.f);
      bed = Point(s, "Bed", warehouse, {-8.f, 0.f, 5.f}, 0.f)->AddComponent<engine::BoxCollider>();

      // The player starts at the origin, away from every spawn point; a position of zero therefore
      // means that no travel has moved the player yet.
      player = Point(s, "Player", nullptr, {0.f, 0.f, 0.f}, 0.f);
      auto* controller = player->AddComponent<Quillmoor::PlayerInteractionController>();

      gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
      gm->playerController = controller;
      gm->WareHouseSpawnPoint = spawn;
      gm->ResetWarHouseSpawnPoint = reset;
      gm->wareHouseTruckContainer = container;
      gm->warehouseTruck = truck;
      // One truck fills both roles: the one that drives out and the one that receives the bags
      // brought home.
      gm->warehouseTruckContainer = truck;
      gm->progressPanel = progress;
      gm->OverallFillBG = overall;
      gm->transitionImage = fadeImage;
      gm->transitionDuration = 1.f;
      gm->bedCollider = bed;
      for (int i = 0; i < siteCount; ++i) {
        // Sites stand 200 apart along x, starting at 200. With the spawn point's local offset (1,
        // 0, 4), the player arrives at site 0 at (201, 0, 4) and at site 1 at (401, 0, 4).
        engine::SceneObject* root = Point(s, "ClientSite" + std::to_string(i), nullptr,
                                          {200.f * static_cast<float>(i + 1), 0.f, 0.f}, 0.f);
        auto* site = root->AddComponent<ClientSite>();
        site->truckController = Truck(s, "ClientTruck", root, {0.f, 0.f, -6.f}, TruckType::ClientSide);
        site->PlayerSpawnPosition = Point(s, "PlayerSpawn", root, {1.f, 0.f, 4.f}, 90.f);
        // Sites start switched off, so a test can see that a trip activates the chosen one and
        // leaves another one off.
        root->SetActive(false);
        gm->clientSites.push_back(site);
      }
      if (withCabs) {
        level = s.CreateObject("LevelController")->AddComponent<Quillmoor::LevelController>();
        warehouseCab = Cab(s, truck, TruckType::WarehouseSide);
        // Cabs are pushed in site order, so clientCabs[i] belongs to the truck of site i.
        for (const engine::Ref<ClientSite>& site : gm->clientSites)
          clientCabs.push_back(Cab(s, site->truckController.Get(), TruckType::ClientSide));
      }
      // The thresholds are numbers of deals brought home. buttons[0], [1] and [2] therefore unlock
      // at 0, 1 and 3 deals.
      for (int threshold : {0, 1, 3}) {
        engine::SceneObject* b = game_test::MakeButton(s, "Unlock" + std::to_string(threshold), canvas);
        buttons.push_back(b->GetComponent<engine::Button>());
        gm->machineEconomy.push_back({threshold, buttons.back()});
      }
      // Both listeners are attached before the first step, so events caused by start-up are
      // recorded too. A return to the warehouse is recorded in `shown` as a null site.
      gm->onSiteShown.AddListener([this](ClientSite* site) { shown.push_back(site); });
      gm->onLevelStarted.AddListener([this](const Deal& d) { levelDeals.push_back(d); });
    });
    world.Step();  // start-up
  }

  // A cab without doors on `truck`.
  static Quillmoor::TravelWithTruck* Cab(engine::Scene& s, TruckController* truck, TruckType type) {
    // The cab is a child of its truck and is also stored in the truck's own field, so it can be
    // reached from either side.
    auto* cab = s.CreateObject("Cab", &truck->Owner())->AddComponent<Quillmoor::TravelWithTruck>();
    cab->truckType = type;
    truck->travelWithTruck = cab;
    return cab;
  }

  // The stage with cabs and a departure camera (switched off until a boarding), the
  // warehouse cab at its truck's front; returns the camera.
  engine::Camera* LoadWithDepartureShot() {
    // Must be set before Load, which reads it to decide whether to build the level controller and
    // the cabs.
    withCabs = true;
    Load();
    engine::SceneObject* shotObject = world.Scene().CreateObject("DepartureCamera");
    auto* shot = shotObject->AddComponent<engine::Camera>();
    // Switched off at once, so that it becomes the main camera only when a boarding turns it on.
    shotObject->SetActive(false);
    gm->departureCamera = shot;
    // The cab sits at negative local z, which makes negative z the direction in which the truck is
    // expected to pull away.
    warehouseCab->Owner().node().SetLocalPosition({0.f, 1.f, -3.f});
    return shot;
  }

  // The index is not checked; it has to be below the `siteCount` given to Load.
  ClientSite* Site(int i) { return gm->clientSites[static_cast<size_t>(i)].Get(); }
  engine::SceneObject* SiteRoot(int i) { return &Site(i)->Owner(); }
  Vec3 PlayerAt() { return player->node().Position(); }
  float Alpha() { return fadeImage->color.w; }

  // A trash bag (on the item layer, floating) at `at`.
  engine::SceneObject* Bag(const Vec3& at) {
    engine::Scene& s = world.Scene();
    engine::SceneObject* bag = s.CreateObject("TrashBag");
    bag->SetLayer(engine::LayerMask::NameToLayer("Item"));
    bag->node().SetPosition(at);
    bag->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    // Without gravity the bag stays where it was put even with no floor below it, so its position
    // can be compared directly. A test about falling switches gravity back on.
    bag->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    bag->AddComponent<Quillmoor::TrashBag>();
    return bag;
  }

  // Buys `deal` and drives the warehouse truck to a site; returns once the trip is over (the
  // player stands there and the next trip may start).
  void TravelOut(const Deal& deal) {
    // Two waits of 1 s each plus a margin of 0.05 s make 2.05 s. That covers a trip without a
    // departure camera; with one, the shot's departureSeconds come on top, so those tests time the
    // trip themselves.
    gm->SetDeal(deal);
    gm->SitInTruck(TruckType::WarehouseSide);
    world.RunFor(2.f * kW + 0.05f);
  }

  TestWorld world;
  bool withCabs = false;  // Load adds a level controller and a cab on every truck
  // These pointers are null until Load has filled them.
  GameManager* gm = nullptr;
  Quillmoor::LevelController* level = nullptr;
  Quillmoor::TravelWithTruck* warehouseCab = nullptr;
  std::vector<Quillmoor::TravelWithTruck*> clientCabs;
  engine::Image* fadeImage = nullptr;
  engine::SceneObject *progress = nullptr, *overall = nullptr, *deals = nullptr, *sleepWarning = nullptr;
  engine::SceneObject *player = nullptr, *container = nullptr;
  engine::BoxCollider* bed = nullptr;
  std::vector<engine::Button*> buttons;
  // One entry for each onSiteShown event, in order: the site on arrival, null on the way home.
  std::vector<ClientSite*> shown;
  std::vector<Deal> levelDeals;
};

// The key IsFirstDeal reads 1 once the first deal has been taken, not while it is still due. Tests
// that need their own counts therefore set it to 1 before calling SetDeal.
TEST_F(GameManagerTest, TheFirstDealIsFiveOfEachWhateverWasOfferedAndLaterOnesAreTakenWhole) {
  Load();
  EXPECT_FALSE(gm->HaveDeal());
  // Offering 30, 1, 0 and 2 yields 5 of each, 20 items in all, with zero weights and no item
  // reference: the offer is replaced, not merely capped.
  gm->SetDeal(MakeDeal(30, 1, 0, 2));
  const Deal& first = gm->currentDeal;
  EXPECT_EQ(first.totalPapers, 5);
  EXPECT_EQ(first.totalMetals, 5);
  EXPECT_EQ(first.totalPlastics, 5);
  EXPECT_EQ(first.totalWoods, 5);
  EXPECT_EQ(first.totalItems(), 20);
  EXPECT_EQ(first.paperWeight, 0.f);
  EXPECT_EQ(first.totalWeight, 0.f);
  EXPECT_EQ(first.paper, nullptr);
  EXPECT_EQ(Store().GetInt("IsFirstDeal"), 1);
  EXPECT_TRUE(gm->HaveDeal());

  // With the flag now set, the second offer passes through unchanged, including its zero plastics
  // and the 42.5 total weight.
  gm->SetDeal(MakeDeal(7, 3, 0, 2));
  EXPECT_EQ(gm->currentDeal.totalPapers, 7);
  EXPECT_EQ(gm->currentDeal.totalMetals, 3);
  EXPECT_EQ(gm->currentDeal.totalPlastics, 0);
  EXPECT_EQ(gm->currentDeal.totalWoods, 2);
  EXPECT_EQ(gm->currentDeal.totalWeight, 42.5f);
}

TEST_F(GameManagerTest, ResettingTheDealZeroesOnlyTheCounts) {
  Store().SetInt("IsFirstDeal", 1);
  Load();
  Deal offered = MakeDeal(4, 3, 2, 1);
  // Only the address of this item matters; it shows that a reset leaves the item reference in
  // place.
  Quillmoor::InventoryItem paper;
  offered.paper = &paper;
  gm->SetDeal(offered);
  // HaveDeal depends on the counts here: it turns false although weights and the item reference
  // are still filled in.
  gm->ResetCurrentDeal();
  EXPECT_FALSE(gm->HaveDeal());
  EXPECT_EQ(gm->currentDeal.totalItems(), 0);
  EXPECT_EQ(gm->currentDeal.paperWeight, 12.5f);
  EXPECT_EQ(gm->currentDeal.woodWeight, 20.f);
  EXPECT_EQ(gm->currentDeal.totalWeight, 42.5f);
  EXPECT_EQ(gm->currentDeal.paper, &paper);

  // A deal record's own reset (a dispatched deal) also clears the one in flight.
  gm->SetDeal(offered);
  Deal copy = gm->currentDeal;
  // The reset is called on a copy, yet the manager's own deal is zeroed as well. Code that resets
  // a Deal by value must expect this side effect.
  copy.ResetDeal();
  EXPECT_EQ(copy.totalItems(), 0);
  EXPECT_EQ(gm->currentDeal.totalItems(), 0);
  EXPECT_EQ(gm->currentDeal.paper, &paper);
}

TEST_F(GameManagerTest, BeforeTheTutorialEveryTripGoesToTheTutorialSiteAfterwardsNeverAndEvenly) {
  Store().SetInt("IsFirstDeal", 1);
  Load();
  // Each pass drives out and back before the next begins, because a boarding during a running trip
  // is ignored.
  for (int trip = 0; trip < 5; ++trip) {
    TravelOut(MakeDeal(1, 0, 0, 0));
    EXPECT_EQ(gm->siteIndex, 0);
    EXPECT_EQ(gm->currentSite.Get(), Site(0));
    gm->SitInTruck(TruckType::ClientSide);
    world.RunFor(2.f * kW + 0.1f);
  }
  Store().SetInt("IsTutorialCompleted", 1);
  std::array<int, 4> hits{};
  constexpr int kTrips = 600;
  for (int trip = 0; trip < kTrips; ++trip) {
    gm->SetDeal(MakeDeal(1, 0, 0, 0));
    gm->SitInTruck(TruckType::WarehouseSide);
    ++hits[static_cast<size_t>(gm->siteIndex)];
    // Only the choice of site matters here, and it is made inside SitInTruck. Stopping the
    // sequences at once drops the trip, so 600 choices need no simulated time.
    gm->StopAllSequences();
  }
  EXPECT_EQ(hits[0], 0);
  for (int i = 1; i < 4; ++i) {
    // With site 0 excluded, 600 trips spread over three sites average 200 each, so 141 to 259 hits
    // pass. The standard deviation is about 11.5, which puts the limits some five deviations away
    // and makes a chance failure very unlikely.
    EXPECT_GT(hits[static_cast<size_t>(i)], kTrips / 3 - 60) << i;
    EXPECT_LT(hits[static_cast<size_t>(i)], kTrips / 3 + 60) << i;
  }
}

TEST_F(GameManagerTest, TravelFadesOutPutsThePlayerAtTheSiteWithItsTruckAndFadesBackIn) {
  Store().SetInt("IsFirstDeal", 1);
  Load();
  gm->SetDeal(MakeDeal(2, 3, 4, 5));
  gm->SitInTruck(TruckType::WarehouseSide);
  // The fade starts in the frame of the boarding.
  EXPECT_EQ(gm->currentSite.Get(), Site(0));
  world.Step();
  EXPECT_GT(Alpha(), 0.f);
  // The fade to black takes the first half second of the 1 s wait. The screen is now opaque, but
  // the player has not moved and the site is still off: the swap has to wait until nothing can be
  // seen.
  world.RunFor(0.5f);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  EXPECT_EQ(PlayerAt(), Vec3(0.f));
  EXPECT_FALSE(SiteRoot(0)->ActiveSelf());

  world.RunFor(kW - 0.5f);  // step 2
  const engine::SceneObject* spawn = Site(0)->PlayerSpawnPosition.Get();
  EXPECT_EQ(PlayerAt(), spawn->node().Position());
  // The dot product of two forward directions is 1 when they agree; above 0.999 allows less than
  // about 2.6 degrees of difference.
  EXPECT_GT(glm::dot(player->node().Forward(), spawn->node().Forward()), 0.999f);
  EXPECT_TRUE(SiteRoot(0)->ActiveInHierarchy());
  EXPECT_FALSE(SiteRoot(1)->ActiveSelf());
  EXPECT_EQ(gm->clientTruck.Get(), Site(0)->truckController.Get());
  EXPECT_TRUE(gm->clientTruck->Owner().ActiveInHierarchy());
  EXPECT_FALSE(gm->warehouseTruck->Owner().ActiveSelf());
  EXPECT_TRUE(progress->ActiveSelf());
  EXPECT_TRUE(overall->ActiveSelf());
  ASSERT_EQ(shown, std::vector<ClientSite*>{Site(0)});
  ASSERT_EQ(levelDeals.size(), 1u);
  EXPECT_EQ(levelDeals[0].totalWoods, 5);
  // Still black after the swap; the picture returns only after the second wait.
  EXPECT_FLOAT_EQ(Alpha(), 1.f);

  world.RunFor(kW);  // step 3
  // Time for the fade back in once the second 1 s wait has passed, with a small margin.
  world.RunFor(0.55f);
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  EXPECT_EQ(gm->currentSite.Get(), Site(0));
}

// Using a cab again while the screen fades to the other place changes nothing: one trip
// out, one return, one deal counted; once a trip is over the cabs answer again.
// Boarding shows the truck from outside as it pulls away with its load, then fades; under the
// fade the truck, its load and the view are put back as they were.
TEST_F(GameManagerTest, BoardingShowsTheTruckPullAwayThenPutsTruckLoadAndViewBack) {
  engine::Camera* shot = LoadWithDepartureShot();
  engine::SceneObject* shotObject = &shot->Owner();
  TruckController* truck = gm->warehouseTruck.Get();
  const Vec3 truckAt = truck->Owner().node().Position();
  // The load area's centre is the truck's origin, so this bag lies in the middle of the load.
  engine::SceneObject* bag = Bag(truck->areaDetector->node().Position());  // left in the truck
  engine::SceneObject* crosshair = world.Scene().CreateObject("Crosshair");
  gm->crosshair = crosshair;
  world.Step();
  const Vec3 bagAt = bag->node().Position();

  gm->SetDeal(MakeDeal(1, 1, 1, 1));
  gm->SitInTruck(TruckType::WarehouseSide);
  EXPECT_TRUE(gm->IsTravelling());
  EXPECT_EQ(engine::Camera::Main(), shot);
  EXPECT_FALSE(crosshair->ActiveSelf()) << "the player's aim is not shown over the shot";
  // The shot stands back from the truck, not in its cab.
  EXPECT_GT(glm::distance(shot->Position(), truckAt), 6.f);
  // Nine tenths of the shot: late enough for the truck to have moved clearly, early enough that
  // the fade must not have begun.
  world.RunFor(gm->departureSeconds * 0.9f);
  EXPECT_EQ(Alpha(), 0.f) << "the departure is faded over before it is seen";
  const Vec3 driven = truck->Owner().node().Position() - truckAt;
  EXPECT_GT(glm::length(driven), 1.f);
  EXPECT_LT(driven.z, 0.f) << "the truck drives towards its cab";
  // The bag must have moved by the same vector as the truck, so its offset inside the truck is
  // unchanged during the drive.
  EXPECT_NEAR(glm::distance(bag->node().Position(), bagAt + driven), 0.f, 0.02f) << "the load rides along";
  // The last tenth of the shot plus 0.2 s lands inside the fade-out that follows it.
  world.RunFor(gm->departureSeconds * 0.1f + 0.2f);
  EXPECT_GT(Alpha(), 0.f);

  world.RunFor(2.f * kW);
  EXPECT_FALSE(gm->IsTravelling());
  EXPECT_TRUE(gm->currentSite);
  EXPECT_FALSE(shotObject->ActiveSelf());
  EXPECT_NE(engine::Camera::Main(), shot);
  EXPECT_TRUE(crosshair->ActiveSelf());
  EXPECT_NEAR(glm::distance(truck->Owner().node().Position(), truckAt), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(bag->node().Position(), bagAt), 0.f, 0.02f);
  // However the load is carried along, the bag must end as a root object again and not as a child
  // of the truck, which is hidden during the visit.
  EXPECT_EQ(bag->Parent(), nullptr);
  // Held where it lies while the truck is away, and free again once it is back.
  EXPECT_TRUE(bag->GetComponent<engine::Rigidbody>()->IsKinematic());
  gm->SitInTruck(TruckType::ClientSide);
  // The wait includes the length of the departure shot as well as the two travel waits and a
  // margin.
  world.RunFor(gm->departureSeconds + 2.f * kW + 0.2f);
  ASSERT_FALSE(gm->currentSite);
  EXPECT_NEAR(glm::distance(bag->node().Position(), bagAt), 0.f, 0.02f);
  EXPECT_FALSE(bag->GetComponent<engine::Rigidbody>()->IsKinematic());
}

// Quitting in the middle of the shot: the truck and its load are put back before anything is
// saved, not left where the shot had driven them.
TEST_F(GameManagerTest, AQuitDuringTheDepartureLeavesTruckAndLoadWhereTheyStood) {
  engine::SceneObject* shotObject = &LoadWithDepartureShot()->Owner();
  TruckController* truck = gm->warehouseTruck.Get();
  const Vec3 truckAt = truck->Owner().node().Position();
  engine::SceneObject* bag = Bag(truck->areaDetector->node().Position());
  world.Step();
  const Vec3 bagAt = bag->node().Position();
  gm->SetDeal(MakeDeal(1, 1, 1, 1));
  gm->SitInTruck(TruckType::WarehouseSide);
  world.RunFor(gm->departureSeconds * 0.8f);
  // The truck must have been driven clearly away first; otherwise the checks below would pass
  // without anything being put back.
  ASSERT_GT(glm::distance(truck->Owner().node().Position(), truckAt), 0.5f);
  // No step follows before the checks, so the truck, the load and the camera must be restored
  // within the quit call itself rather than by a later frame.
  world.Engine().SendApplicationQuit();
  EXPECT_NEAR(glm::distance(truck->Owner().node().Position(), truckAt), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(bag->node().Position(), bagAt), 0.f, 0.02f);
  EXPECT_EQ(bag->Parent(), nullptr);
  EXPECT_FALSE(shotObject->ActiveSelf());
}

// Boardings made during a trip must be dropped rather than queued, whether they come through a cab
// or directly through SitInTruck.
TEST_F(GameManagerTest, ACabIsInertWhileATravelRuns) {
  Store().SetInt("IsFirstDeal", 1);
  withCabs = true;
  Load();
  gm->SetDeal(MakeDeal(2, 1, 0, 0));
  ASSERT_TRUE(warehouseCab->Interact(player));
  // The waits add up, so the cab is tried at 0.2 s, during the fade-out, and at 1.2 s, after the
  // player has been moved but while the screen is still black.
  for (float wait : {0.2f, kW}) {  // fading out, then standing at the site in the dark
    world.RunFor(wait);
    EXPECT_FALSE(warehouseCab->Interact(player)) << wait;
  }
  gm->SitInTruck(TruckType::ClientSide);  // nor does the way back start from code meanwhile
  world.RunFor(kW + 0.6f);
  EXPECT_EQ(levelDeals.size(), 1u);
  EXPECT_EQ(shown, std::vector<ClientSite*>{Site(0)});
  // Starting a return clears this flag, so its still being 1 shows that the early SitInTruck call
  // had no effect.
  EXPECT_EQ(Store().GetInt("HasSavedDeal"), 1);

  level->truckFill = 1.f;  // everything bagged and loaded
  Quillmoor::TravelWithTruck* clientCab = clientCabs[0];
  ASSERT_TRUE(clientCab->Interact(player));
  for (float wait : {0.2f, kW}) {
    world.RunFor(wait);
    EXPECT_FALSE(clientCab->Interact(player)) << wait;
  }
  world.RunFor(kW + 0.6f);
  EXPECT_EQ(Store().GetInt("PurchasedDeal"), 1);
  // The extra parentheses keep the comma inside the braces from being read as a macro argument
  // separator.
  EXPECT_EQ(shown, (std::vector<ClientSite*>{Site(0), nullptr}));
  EXPECT_EQ(gm->currentSite.Get(), nullptr);
  EXPECT_FALSE(world.Log().ContainsSubstring("TravelWithTruck:"));  // inert: no warning either

  // The return emptied the deal, so a new one is set before the warehouse cab is tried again.
  gm->SetDeal(MakeDeal(1, 0, 0, 0));
  EXPECT_TRUE(warehouseCab->Interact(player));
}

TEST_F(GameManagerTest, DepartureSavesTheVisitAndTheReturnClearsItAndCountsTheDeal) {
  Store().SetInt("IsFirstDeal", 1);
  Store().SetInt("IsTutorialCompleted", 1);
  Load();
  TravelOut(MakeDeal(6, 7, 8, 9));
  // With the tutorial done the site is a random one of 1 to 3, so its index is remembered rather
  // than assumed.
  const int site = gm->siteIndex;
  EXPECT_EQ(Store().GetInt("HasSavedDeal"), 1);
  EXPECT_EQ(Store().GetInt("SavedDealSiteIndex"), site);
  EXPECT_EQ(Store().GetInt("SavedDealPapers"), 6);
  EXPECT_EQ(Store().GetInt("SavedDealMetals"), 7);
  EXPECT_EQ(Store().GetInt("SavedDealPlastic"), 8);
  EXPECT_EQ(Store().GetInt("SavedDealWoods"), 9);
  // Driving out does not count the deal; the count goes up on boarding for the way home.
  EXPECT_EQ(Store().GetInt("PurchasedDeal"), 0);

  gm->SitInTruck(TruckType::ClientSide);
  // Saved at once, in the frame of the boarding; the rest of the visit's keys stay.
  EXPECT_EQ(Store().GetInt("HasSavedDeal"), 0);
  EXPECT_EQ(Store().GetInt("PurchasedDeal"), 1);
  EXPECT_EQ(Store().GetInt("SavedDealPapers"), 6);
  // Just past the first wait: the swap back to the warehouse has been made under the black screen,
  // but the trip is not over yet.
  world.RunFor(kW + 0.05f);
  EXPECT_FALSE(gm->HaveDeal());
  EXPECT_EQ(PlayerAt(), gm->WareHouseSpawnPoint->node().Position());
  EXPECT_FALSE(SiteRoot(site)->ActiveSelf());
  EXPECT_TRUE(gm->warehouseTruck->Owner().ActiveSelf());
  EXPECT_FALSE(gm->clientTruck->Owner().ActiveSelf());
  EXPECT_FALSE(progress->ActiveSelf());
  EXPECT_FALSE(overall->ActiveSelf());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], nullptr);
  EXPECT_EQ(gm->currentSite.Get(), Site(site));  // until the fade back in
  world.RunFor(kW + 0.6f);
  EXPECT_EQ(gm->currentSite.Get(), nullptr);
  EXPECT_FLOAT_EQ(Alpha(), 0.f);

  TravelOut(MakeDeal(1, 0, 0, 0));
  gm->SitInTruck(TruckType::ClientSide);
  EXPECT_EQ(Store().GetInt("PurchasedDeal"), 2);
}

// The visit is rebuilt from the store alone: no SetDeal and no boarding take place, yet the same
// fade and arrival follow as on a normal trip.
TEST_F(GameManagerTest, ASavedVisitResumesAtStartUpWithTheWholeDeal) {
  Store().SetInt("HasSavedDeal", 1);
  Store().SetInt("SavedDealSiteIndex", 2);
  Store().SetInt("SavedDealPapers", 11);
  Store().SetInt("SavedDealMetals", 12);
  Store().SetInt("SavedDealPlastic", 13);
  Store().SetInt("SavedDealWoods", 14);
  Load();
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "Loading Deal"));
  EXPECT_EQ(gm->currentSite.Get(), Site(2));
  EXPECT_GT(Alpha(), 0.f);  // fading from the first frame
  // Load has taken only its single start-up step, so the site is already chosen while the player
  // still waits at the starting point.
  EXPECT_EQ(PlayerAt(), Vec3(0.f));
  world.RunFor(kW);
  EXPECT_EQ(PlayerAt(), Site(2)->PlayerSpawnPosition->node().Position());
  EXPECT_TRUE(SiteRoot(2)->ActiveInHierarchy());
  EXPECT_TRUE(Site(2)->truckController->Owner().ActiveInHierarchy());
  EXPECT_FALSE(gm->warehouseTruck->Owner().ActiveSelf());
  ASSERT_EQ(levelDeals.size(), 1u);
  EXPECT_EQ(levelDeals[0].totalPapers, 11);
  EXPECT_EQ(levelDeals[0].totalMetals, 12);
  EXPECT_EQ(levelDeals[0].totalPlastics, 13);
  EXPECT_EQ(levelDeals[0].totalWoods, 14);
  // The restored visit is not a bought deal.
  EXPECT_FALSE(gm->HaveDeal());
}

// Four sites give the valid indices 0 to 3, so the stored 9 is out of range. The visit is kept
// with its counts, and only the place falls back to site 0.
TEST_F(GameManagerTest, ASavedVisitToASiteThatDoesNotExistResumesAtTheFirstSite) {
  Store().SetInt("HasSavedDeal", 1);
  Store().SetInt("SavedDealSiteIndex", 9);
  Store().SetInt("SavedDealPapers", 3);
  Load();
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Warning,
                                   "Saved client site 9 does not exist; resuming at site 0"));
  world.RunFor(kW);
  EXPECT_EQ(gm->currentSite.Get(), Site(0));
  ASSERT_EQ(levelDeals.size(), 1u);
  EXPECT_EQ(levelDeals[0].totalPapers, 3);
}

// HasBoughtDeal marks a deal still waiting at the warehouse and HasSavedDeal a visit under way.
// Both use the same SavedDeal count keys, so the flags tell which state the counts describe, and
// boarding swaps one for the other.
TEST_F(GameManagerTest, ABoughtDealIsSavedUntilTheTruckTakesItOrItIsSentAway) {
  Load();
  gm->SetDeal(MakeDeal(30, 1, 0, 2));
  EXPECT_EQ(Store().GetInt("HasBoughtDeal"), 1);
  for (const char* key : {"SavedDealPapers", "SavedDealMetals", "SavedDealPlastic", "SavedDealWoods"})
    EXPECT_EQ(Store().GetInt(key), 5) << key;  // the first deal, as taken
  EXPECT_EQ(Store().GetInt("HasSavedDeal"), 0);
  gm->SitInTruck(TruckType::WarehouseSide);
  EXPECT_EQ(Store().GetInt("HasBoughtDeal"), 0);
  EXPECT_EQ(Store().GetInt("HasSavedDeal"), 1);

  // Sent for collection instead of driven out: nothing is left to hand back.
  gm->StopAllSequences();
  gm->SetDeal(MakeDeal(2, 2, 2, 2));
  EXPECT_EQ(Store().GetInt("HasBoughtDeal"), 1);
  gm->ResetCurrentDeal();
  EXPECT_EQ(Store().GetInt("HasBoughtDeal"), 0);
}

TEST_F(GameManagerTest, ABoughtDealNotYetSentIsInHandAgainAtStartUp) {
  Store().SetInt("IsFirstDeal", 1);
  Store().SetInt("HasBoughtDeal", 1);
  Store().SetInt("SavedDealPapers", 4);
  Store().SetInt("SavedDealMetals", 3);
  Store().SetInt("SavedDealPlastic", 2);
  Store().SetInt("SavedDealWoods", 1);
  Load();
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "Restoring the bought deal"));
  ASSERT_TRUE(gm->HaveDeal());
  EXPECT_EQ(gm->currentDeal.totalPapers, 4);
  EXPECT_EQ(gm->currentDeal.totalMetals, 3);
  EXPECT_EQ(gm->currentDeal.totalPlastics, 2);
  EXPECT_EQ(gm->currentDeal.totalWoods, 1);
  // Still at the warehouse: no travel starts by itself.
  world.RunFor(kW + 0.1f);
  EXPECT_EQ(gm->currentSite.Get(), nullptr);
  EXPECT_EQ(Alpha(), 0.f);
  EXPECT_EQ(PlayerAt(), Vec3(0.f));
  // `deal` is a reference, so here SetDeal receives the manager's own currentDeal. The restored
  // counts 4 + 3 + 2 + 1 must come through as the 10 items checked below.
  TravelOut(gm->currentDeal);
  EXPECT_EQ(Store().GetInt("HasSavedDeal"), 1);
  EXPECT_EQ(Store().GetInt("HasBoughtDeal"), 0);
  ASSERT_EQ(levelDeals.size(), 1u);
  EXPECT_EQ(levelDeals[0].totalItems(), 10);
}

TEST_F(GameManagerTest, MachineButtonsUnlockWithTheDealsBroughtHome) {
  Store().SetInt("IsFirstDeal", 1);
  Load();
  EXPECT_TRUE(buttons[0]->interactable);  // threshold 0: from the start
  EXPECT_FALSE(buttons[1]->interactable);
  EXPECT_FALSE(buttons[2]->interactable);
  TravelOut(MakeDeal(1, 0, 0, 0));
  gm->SitInTruck(TruckType::ClientSide);
  // Checked straight after boarding, with no time run: the return raises the count from 0 to 1 and
  // refreshes the buttons in the same call.
  EXPECT_TRUE(buttons[1]->interactable);
  EXPECT_FALSE(buttons[2]->interactable);
  // The count is taken from the store on each refresh, and the check works both ways: 3 unlocks
  // the last button, and going back to 0 locks the second one again.
  Store().SetInt("PurchasedDeal", 3);
  gm->MachinesAvailableToBuy();
  EXPECT_TRUE(buttons[2]->interactable);
  Store().SetInt("PurchasedDeal", 0);
  gm->MachinesAvailableToBuy();
  EXPECT_FALSE(buttons[1]->interactable);
}

TEST_F(GameManagerTest, BagsInTheClientTrucksLoadAreaEndUpInTheWarehouseTruckOthersStay) {
  Store().SetInt("IsFirstDeal", 1);
  Load();
  TravelOut(MakeDeal(1, 0, 0, 0));
  const Vec3 load = gm->clientTruck->areaDetector->Owner().node().Position();
  // With the area reaching 1 from its centre, offsets of up to 0.4 lie inside, while the third bag
  // at 4 along x is well outside and must not be moved.
  engine::SceneObject* in1 = Bag(load + Vec3(0.4f, 0.f, 0.f));
  engine::SceneObject* in2 = Bag(load + Vec3(-0.4f, 0.3f, 0.2f));
  const Vec3 outside = load + Vec3(4.f, 0.f, 0.f);
  engine::SceneObject* out = Bag(outside);
  world.Step(2);
  gm->SitInTruck(TruckType::ClientSide);
  world.RunFor(kW);
  // Each is laid in the warehouse truck's load area, a bag's width from the other (one point
  // for all sent a truckful flying).
  const Quillmoor::AreaDetector* home = gm->warehouseTruckContainer->areaDetector.Get();
  ASSERT_NE(home, nullptr);
  for (engine::SceneObject* o : {in1, in2}) {
    // Taking off the box's centre and undoing its rotation gives the bag's position in the box's
    // own axes. It is inside when no component is larger than the half extent: (0.4, 0, 0) passes
    // against a half extent of 1, and (4, 0, 0) would not.
    const Vec3 local = glm::inverse(home->BoxRotation()) * (o->node().Position() - home->BoxCenter());
    EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(local), home->BoxHalfExtents())))
        << o->node().Position().x << ", " << o->node().Position().y << ", " << o->node().Position().z;
  }
  const auto* box = in1->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // At least one bag width, 0.4, must lie between the two centres, so both cannot have been put on
  // the same point.
  EXPECT_GE(glm::distance(in1->node().Position(), in2->node().Position()), box->Size().x);
  EXPECT_EQ(out->node().Position(), outside);
}

// A bag left lying in the warehouse truck stays in it while the truck is away (hidden with its
// floor) and lies there again, free, when the truck is back.
TEST_F(GameManagerTest, ABagLeftInTheWarehouseTruckIsStillInItAfterATrip) {
  Store().SetInt("IsFirstDeal", 1);
  LoadWithDepartureShot();
  TruckController* truck = gm->warehouseTruck.Get();
  // As a child of the truck the floor disappears with it, so a bag left free under gravity would
  // fall during the visit.
  engine::SceneObject* floor = world.Scene().CreateObject("Floor", &truck->Owner());
  floor->node().SetLocalPosition({0.f, -0.6f, 0.f});
  floor->AddComponent<engine::BoxCollider>()->SetSize({3.f, 0.2f, 3.f});
  engine::SceneObject* bag = Bag(truck->areaDetector->node().Position());
  bag->GetComponent<engine::Rigidbody>()->SetUseGravity(true);
  world.RunFor(1.f);  // settled on the floor
  const Vec3 lying = bag->node().Position();
  // The floor's centre at -0.6 plus half its 0.2 height puts its top at -0.5; half the bag's 0.4
  // height above that gives a resting centre of -0.3.
  ASSERT_NEAR(lying.y, -0.3f, 0.05f);

  gm->SetDeal(MakeDeal(1, 0, 0, 0));
  gm->SitInTruck(TruckType::WarehouseSide);
  world.RunFor(gm->departureSeconds + 2.f * kW + 0.1f);
  ASSERT_TRUE(gm->currentSite);
  // Three seconds is far longer than a free fall would need to exceed the 0.05 tolerance, so the
  // bag must be held in place while the truck is hidden.
  world.RunFor(3.f);  // the visit
  EXPECT_NEAR(glm::distance(bag->node().Position(), lying), 0.f, 0.05f) << "fell while the truck was away";

  gm->SitInTruck(TruckType::ClientSide);
  world.RunFor(2.f * kW + 1.f);
  ASSERT_FALSE(gm->currentSite);
  EXPECT_NEAR(glm::distance(bag->node().Position(), lying), 0.f, 0.05f);
  EXPECT_FALSE(bag->GetComponent<engine::Rigidbody>()->IsKinematic());
  EXPECT_EQ(truck->ObjectsInTruck().size(), 1u);
}

TEST_F(GameManagerTest, TheWarehouseTruckIsEmptyUntilABagStandsInIt) {
  Load();
  EXPECT_EQ(gm->trashBagCount, 0);
  EXPECT_TRUE(gm->IsTruckEmpty());
  Bag(gm->warehouseTruck->areaDetector->Owner().node().Position());
  world.Step(2);
  EXPECT_FALSE(gm->IsTruckEmpty());
  EXPECT_EQ(gm->trashBagCount, 1);
}

// The argument is true for night. Until the tutorial is completed, the panels and the bed stay as
// the stage set them; afterwards night swaps the deals panel for the sleep warning and enables the
// bed, and day does the reverse.
TEST_F(GameManagerTest, DayAndNightSwitchThePanelsAndTheBedOnlyAfterTheTutorial) {
  Load();
  gm->DayOrNight(true);
  EXPECT_TRUE(deals->ActiveSelf());
  EXPECT_FALSE(sleepWarning->ActiveSelf());
  EXPECT_TRUE(bed->Enabled());

  Store().SetInt("IsTutorialCompleted", 1);
  gm->DayOrNight(false);
  EXPECT_TRUE(deals->ActiveSelf());
  EXPECT_FALSE(sleepWarning->ActiveSelf());
  EXPECT_FALSE(bed->Enabled());
  gm->DayOrNight(true);
  EXPECT_FALSE(deals->ActiveSelf());
  EXPECT_TRUE(sleepWarning->ActiveSelf());
  EXPECT_TRUE(bed->Enabled());
  gm->DayOrNight(false);
  EXPECT_TRUE(deals->ActiveSelf());
  EXPECT_FALSE(sleepWarning->ActiveSelf());
  EXPECT_FALSE(bed->Enabled());
}

// The clock reports the time of day on every tick; panels change only when it turns.
TEST_F(GameManagerTest, TheDayOrNightSwitchActsOnlyWhenTheTimeOfDayTurns) {
  Store().SetInt("IsTutorialCompleted", 1);
  Load();
  gm->DayOrNight(false);
  // The panel and the bed are set against what day calls for, so a repeated day report that acted
  // again would be noticed at once.
  deals->SetActive(false);  // hidden by its own screen meanwhile
  bed->SetEnabled(true);
  gm->DayOrNight(false);  // the next tick of the same day
  EXPECT_FALSE(deals->ActiveSelf());
  EXPECT_TRUE(bed->Enabled());
  gm->DayOrNight(true);
  EXPECT_TRUE(sleepWarning->ActiveSelf());
  sleepWarning->SetActive(false);
  gm->DayOrNight(true);
  EXPECT_FALSE(sleepWarning->ActiveSelf());
  gm->DayOrNight(false);
  EXPECT_TRUE(deals->ActiveSelf());
  EXPECT_FALSE(bed->Enabled());
}

TEST_F(GameManagerTest, SkippingADeliveryCostsSixEnergyAndNeedsAllSix) {
  struct Case {
    float energy, left;
  };
  for (const Case c : {Case{6.f, 0.f}, Case{5.9f, 5.9f}, Case{10.f, 4.f}, Case{0.f, 0.f}}) {
    ResetGlobals();
    // Each case gets a cleared store and a newly loaded stage, so the energy left over from the
    // previous case cannot add to this one.
    Store().DeleteAll();
    Load();
    auto* wallet = Tessary::CurrencyManager::instance.Get();
    ASSERT_NE(wallet, nullptr);
    if (c.energy > 0.f) wallet->PlusCurrencyValue("Energy", c.energy);
    gm->DetectEnergy();
    EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Energy"), c.left) << c.energy;
  }
}

// What decides is the key made from the machine's name and "Buyable", here ShredderBuyable. While
// it is unset the machine is hidden and the delivery panel is left visible; once it is 1 the two
// are swapped.
TEST_F(GameManagerTest, ADeliveredMachineIsShownAndItsPanelHiddenAnUnboughtOneHidden) {
  Load();
  engine::Scene& s = world.Scene();
  engine::SceneObject* machine = s.CreateObject("Machine");
  engine::SceneObject* panel = s.CreateObject("Delivery");
  GameManager::UnlockMachine("Shredder", machine, panel);
  EXPECT_FALSE(machine->ActiveSelf());
  EXPECT_TRUE(panel->ActiveSelf());
  Store().SetInt("ShredderBuyable", 1);
  GameManager::UnlockMachine("Shredder", machine, panel);
  EXPECT_TRUE(machine->ActiveSelf());
  EXPECT_FALSE(panel->ActiveSelf());
  GameManager::UnlockMachine("Shredder", machine, nullptr);  // no panel: fine
  // Nothing bought in this run: the panel's buttons change nothing.
  gm->UnlockMachine();
  gm->ShowReward();
}

TEST_F(GameManagerTest, WalletButtonsAndRewardsAddAndRemoveTheirAmounts) {
  Load();
  auto* wallet = Tessary::CurrencyManager::instance.Get();
  // The ledger's total may already hold an amount, so the test compares the difference and not the
  // total itself.
  const double rewardsBefore = MaterialLedger::Read(LedgerCount::CashRewards);
  gm->AddCurrency();
  // The expected amounts follow from the starting 100: adding 50 gives 150, removing 50 gives 100
  // again, and the 500 reward gives 600.
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), 150.f);
  gm->RemoveCurrency();
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), 100.f);
  gm->GiveRewardedCash();
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), 600.f);
  gm->GiveRewardedEnergy();
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Energy"), 50.f);
  // Without an advertising manager a rewarded request grants nothing.
  gm->RewardedCash();
  gm->RewardedEnergy();
  world.Step(5);
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), 600.f);
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Energy"), 50.f);
  // The books hold every cash change the wallet saw: the rewarded cash is all that stays.
  EXPECT_DOUBLE_EQ(MaterialLedger::Read(LedgerCount::CashRewards) - rewardsBefore, 500.0);
}

// The time scale is a static value, not part of one scene, so both ways out of a pause have to
// bring it back to 1. It is set to 0 again in between so that Home is tested separately from
// Resume.
TEST_F(GameManagerTest, ResumeAndHomeGiveTimeBack) {
  Load();
  engine::Time::SetTimeScale(0.f);
  gm->Resume();
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  engine::Time::SetTimeScale(0.f);
  gm->Home();
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(GameManagerTest, AfterSleepingThePlayerStandsAtTheResetPointFacingItsWay) {
  Load();
  // Takes effect at once: the position and the facing are checked without running a step or a
  // fade.
  gm->ResetPlayerInWareHouse();
  const engine::SceneObject* reset = gm->ResetWarHouseSpawnPoint.Get();
  EXPECT_EQ(PlayerAt(), reset->node().Position());
  EXPECT_GT(glm::dot(player->node().Forward(), reset->node().Forward()), 0.999f);
}

}  // namespace
