/*
 * Builds a client truck and a warehouse truck with their managers, then uses the cab to see
 * whether a trip starts or which warning refuses it. The deal, the bag in the picker, the truck's
 * fill and the doors are set directly on the objects, and the outcome is read from the return
 * value, the onTravel count and the warning texts in the scene. The warehouse asks for a deal and
 * then closed doors; the client side asks for no bag under filling, then a full load, then closed
 * doors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/outline.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"
#include "game/flow/truck_template.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trash_bag.h"
#include "game/presentation/props.h"
#include "game/support/game_globals.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::SceneObject;
using Quillmoor::GameManager;
using Quillmoor::LevelController;
using Quillmoor::PlayerTrashPickController;
using Quillmoor::TravelWithTruck;
using Quillmoor::TruckDoor;
using Quillmoor::TruckType;
using testing_support::TestWorld;

namespace {

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

// Both trucks as the scene builders make them, the managers the cab asks, a warning pop-up
// and a player with a trash picker.
class CabTest : public ::testing::Test {
 protected:
  // Also called by hand for each case of the refusal table, so it has to rebuild everything from
  // scratch: the globals are reset first and each pointer below is assigned anew by the load.
  void SetUp() override {
    ResetGlobals();
    world.Load([this](engine::Scene& s) {
      audio = game_test::MakeAudio(s, {SoundName::Truck, SoundName::TruckDoor});
      SceneObject* canvas = game_test::MakeCanvas(s);
      SceneObject* layer = s.CreateObject("Warnings", canvas);
      auto* rect = layer->AddComponent<engine::RectNode>();
      rect->Stretch();
      auto* spawner = layer->AddComponent<WarningSpawner>();
      spawner->myPanelsParent = rect;
      // Warnings() finds pop-ups by this object name and reads their Text component, so the name
      // and that component in the builder below must stay in step with it.
      spawner->warningTextPrefab.name = "Warning";
      spawner->warningTextPrefab.build = [](engine::Scene& sc, engine::Node* parent) {
        SceneObject* o = sc.CreateObject("Warning", parent);
        o->AddComponent<engine::RectNode>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {800.f, 60.f});
        o->AddComponent<engine::Text>();
        return o;
      };
      makeBag = game_test::MakeButton(s, "CreateTrashBag", canvas);
      s.CreateObject("UIManager")->AddComponent<UIManager>()->createTrashBag =
          makeBag->GetComponent<engine::Button>();
      manager = s.CreateObject("GameManager")->AddComponent<GameManager>();
      level = s.CreateObject("LevelController")->AddComponent<LevelController>();

      client = Truck(s, TruckType::ClientSide, 0.f);
      warehouse = Truck(s, TruckType::WarehouseSide, 30.f);

      player = s.CreateObject("Player");
      picker = player->AddComponent<PlayerTrashPickController>();
      SceneObject* bag = s.CreateObject("BagUnderFilling");
      bagUnderFilling = bag->AddComponent<Quillmoor::TrashBag>();
    });
    // Lets the new components start before a test uses them.
    world.Step();
  }
  void TearDown() override { ResetGlobals(); }

  SceneObject* Truck(engine::Scene& s, TruckType type, float x) {
    SceneObject* t = game::props::BuildClientTruck(s, nullptr, {x, 0.f, 0.f}, 0.f);
    // The two door yaws are equal and opposite, so the left and right panels swing away from each
    // other.
    game::AddTruckBehaviour(*t, type, game::props::kTruckLoadAreaSize, -game::props::kRearDoorOpenYaw,
                            game::props::kRearDoorOpenYaw);
    return t;
  }
  // Neither this helper nor Door() checks the child it looks up, so a renamed child crashes the
  // test here instead of failing an expectation.
  static TravelWithTruck* Cab(SceneObject* truck) {
    return truck->FindChild("Cab")->GetComponent<TravelWithTruck>();
  }
  static TruckDoor* Door(SceneObject* truck, const char* name) {
    return truck->FindChild(name)->GetComponent<TruckDoor>();
  }

  // Collects the texts of the warnings still in the scene. Objects already marked for destruction
  // are skipped, because they can remain in the list after their pop-up is over.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (SceneObject* o : world.Scene().Objects())
      if (o->Name() == "Warning" && !o->IsDestroying())
        out.push_back(o->GetComponent<engine::Text>()->GetText());
    return out;
  }

  // Uses the cab; returns whether the trip started and counts onTravel.
  bool Use(SceneObject* truck, int& travelled) {
    TravelWithTruck* cab = Cab(truck);
    // Several tests use the same cab more than once. Without this, each earlier listener would
    // fire too and one trip would be counted twice.
    cab->onTravel.RemoveAllListeners();
    // The listener keeps a reference to the caller's counter after this function returns, so the
    // counter must live as long as the cab may still be used. It is added to, not reset, which
    // lets a test total several attempts.
    cab->onTravel.AddListener(nullptr, [&] { ++travelled; });
    return cab->Interact(player);
  }

  // Mutable so that the const Warnings() can still go through the world to its scene.
  mutable TestWorld world;
  AudioManager* audio = nullptr;
  SceneObject* makeBag = nullptr;
  GameManager* manager = nullptr;
  LevelController* level = nullptr;
  SceneObject* client = nullptr;
  SceneObject* warehouse = nullptr;
  SceneObject* player = nullptr;
  PlayerTrashPickController* picker = nullptr;
  Quillmoor::TrashBag* bagUnderFilling = nullptr;
};

TEST_F(CabTest, TheScenesCabsKnowTheirTruckAndDoors) {
  for (SceneObject* truck : {client, warehouse}) {
    TravelWithTruck* cab = Cab(truck);
    ASSERT_NE(cab, nullptr);
    EXPECT_EQ(cab->door1.Get(), Door(truck, "DoorLeft"));
    EXPECT_EQ(cab->door2.Get(), Door(truck, "DoorRight"));
    EXPECT_EQ(truck->GetComponent<Quillmoor::TruckController>()->travelWithTruck.Get(), cab);
  }
  EXPECT_EQ(Cab(client)->truckType, TruckType::ClientSide);
  EXPECT_EQ(Cab(warehouse)->truckType, TruckType::WarehouseSide);
}

// Which refusal wins when several conditions fail; the empty warning means the trip starts.
struct Case {
  const char* name;
  TruckType truck;
  bool haveDeal;
  bool bagUnderFilling;
  // A fraction of a full load: 1 is full, and 0.95 is still refused.
  float truckFill;
  bool leftOpen, rightOpen;
  std::string warning;
};

TEST_F(CabTest, EachRefusalShowsExactlyTheFirstFailingCondition) {
  // Several rows fail more than one condition on purpose, to pin the order of the checks. In the
  // first row the deal is missing and both doors are open, yet the deal warning is expected. In
  // the fourth, a bag, a half load and an open door all object, and the bag wins.
  const Case cases[] = {
      {"warehouse without a deal, doors open", TruckType::WarehouseSide, false, false, 0.f, true, true,
       "Please buy a deal first"},
      {"warehouse ignores the site's conditions", TruckType::WarehouseSide, true, true, 0.f, false, false,
       ""},
      {"warehouse with a deal, a door open", TruckType::WarehouseSide, true, false, 0.f, false, true,
       "Close doors First"},
      {"site: a bag still being filled beats the load", TruckType::ClientSide, true, true, 0.5f, true, false,
       "Make Trash Bag."},
      {"site: the truck not full", TruckType::ClientSide, true, false, 0.95f, true, true,
       "Pickup All Trash First"},
      {"site: loaded, one door open", TruckType::ClientSide, false, false, 1.f, true, false,
       "Close doors First"},
      {"site: loaded and closed, even without a deal", TruckType::ClientSide, false, false, 1.f, false, false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once; running it again keeps open doors, deals and
    // warnings of one case out of the next.
    SetUp();
    // The test expresses having a deal through totalPapers alone: 3 with one, 0 without.
    manager->currentDeal.totalPapers = c.haveDeal ? 3 : 0;
    picker->trashBag = c.bagUnderFilling ? bagUnderFilling : nullptr;
    level->truckFill = c.truckFill;
    SceneObject* truck = c.truck == TruckType::ClientSide ? client : warehouse;
    if (c.leftOpen) Door(truck, "DoorLeft")->Open();
    if (c.rightOpen) Door(truck, "DoorRight")->Open();
    // Cleared after the doors are posed, so the first recorded call below belongs to using the
    // cab.
    engine::Haptics::Current().ClearCalls();

    int travelled = 0;
    const bool started = Use(truck, travelled);
    world.Step();
    // The pulse is expected for a refusal as well as for a departure, so it is checked before the
    // two outcomes part.
    ASSERT_FALSE(engine::Haptics::Current().Calls().empty());
    EXPECT_EQ(engine::Haptics::Current().Calls().front().kind, engine::HapticCall::Kind::Emphasis);
    if (c.warning.empty()) {
      EXPECT_TRUE(started);
      EXPECT_EQ(travelled, 1);
      EXPECT_TRUE(Warnings().empty());
      EXPECT_TRUE(game_test::SourceOf(audio, SoundName::Truck)->IsPlaying());
    } else {
      EXPECT_FALSE(started);
      EXPECT_EQ(travelled, 0);
      // Comparing the whole list also proves that no second warning appeared for the conditions
      // that failed later in the order.
      EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
      EXPECT_FALSE(game_test::SourceOf(audio, SoundName::Truck)->IsPlaying());
    }
    TearDown();
  }
}

TEST_F(CabTest, ABagStillBeingFilledPulsesTheMakeBagButton) {
  // With a full load and closed doors, the bag is the sole reason left to refuse.
  level->truckFill = 1.f;
  picker->trashBag = bagUnderFilling;
  int travelled = 0;
  EXPECT_FALSE(Use(client, travelled));
  // At 0.8 of the first half-pulse the button is well on its way to its smallest size, so a scale
  // below 0.95 is already visible.
  world.RunFor(WarningSpawner::kPopSeconds * 0.8f);
  EXPECT_LT(makeBag->node().LocalScale().x, 0.95f);
  // Three half-pulses, then it rests at full size.
  world.RunFor(WarningSpawner::kPopSeconds * 3.f + WarningSpawner::kRestoreSeconds + 0.2f);
  EXPECT_NEAR(makeBag->node().LocalScale().x, 1.f, 1e-3f);

  // Made: the same cab now lets the player go.
  picker->trashBag = nullptr;
  EXPECT_TRUE(Use(client, travelled));
  EXPECT_EQ(travelled, 1);
}

TEST_F(CabTest, ADoorCountsFromTheMomentItIsUsedNotWhenItsSwingEnds) {
  level->truckFill = 1.f;
  TruckDoor* left = Door(client, "DoorLeft");
  int travelled = 0;
  left->Interact(player);  // starts opening; nothing has moved yet
  EXPECT_TRUE(left->isOpen);
  EXPECT_FALSE(Use(client, travelled));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Close doors First"});
  // The opening swing is allowed to finish, so the next use begins with the panel standing fully
  // open.
  world.RunFor(left->duration + 0.1f);
  left->Interact(player);  // starts closing: already counts as closed
  EXPECT_FALSE(left->isOpen);
  // The panel has not moved back yet, so this passes only if the cab goes by isOpen and not by the
  // door's angle.
  EXPECT_TRUE(Use(client, travelled));
  EXPECT_EQ(travelled, 1);
}

TEST_F(CabTest, WithoutAGameManagerNoTripIsReportedAsStarted) {
  // The load is full and the doors are closed, which would let the client truck leave if the
  // manager were there.
  level->truckFill = 1.f;
  engine::Destroy(&manager->Owner());
  // Carries out the destruction requested above before the cab looks for the manager.
  world.Step();
  int travelled = 0;
  EXPECT_FALSE(Use(client, travelled));
  EXPECT_EQ(travelled, 0);
  // At the warehouse the missing manager reads as "no deal".
  EXPECT_FALSE(Use(warehouse, travelled));
  // One entry for two attempts: the client truck's refusal showed no warning, and only the
  // warehouse's did.
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Please buy a deal first"});
}

TEST_F(CabTest, ADoorsOutlineLightsOnlyWhileAimedAt) {
  TruckDoor* door = Door(client, "DoorRight");
  engine::Outline* outline = door->outline.Get();
  ASSERT_NE(outline, nullptr);
  EXPECT_FALSE(outline->Enabled());
  door->Detected(player);
  EXPECT_TRUE(outline->Enabled());
  door->DetectionLost();
  EXPECT_FALSE(outline->Enabled());
}

}  // namespace
