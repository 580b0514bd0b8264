/*
 * Tests one client truck in isolation: what its load area counts as cargo, when the first-bag
 * event fires, and how its doors swing. Bags are placed relative to the load area of a truck
 * turned by 90 degrees, so a detector that ignored the turn would be caught. Asking for the
 * objects in the truck also counts the trash bags, logs the total and may fire the event, so
 * listeners have to be added before that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "game/flow/area_detector.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"
#include "game/flow/truck_template.h"
#include "game/player/trash_bag.h"
#include "game/presentation/props.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::TruckController;
using Quillmoor::TruckDoor;
using testing_support::TestWorld;

namespace {

// A client truck turned a quarter round (its bed runs along world x), with its behaviour.
class TruckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([this](engine::Scene& s) {
      // Kept so that Bag() can create objects after the load has finished.
      scene = &s;
      audio = game_test::MakeAudio(s, {SoundName::TruckDoor});
      truck = game::props::BuildClientTruck(s, nullptr, {20.f, 0.f, 0.f}, 90.f);
      game::AddTruckBehaviour(*truck, Quillmoor::TruckType::ClientSide, game::props::kTruckLoadAreaSize,
                              -game::props::kRearDoorOpenYaw, game::props::kRearDoorOpenYaw);
      controller = truck->GetComponent<TruckController>();
      left = truck->FindChild("DoorLeft")->GetComponent<TruckDoor>();
      right = truck->FindChild("DoorRight")->GetComponent<TruckDoor>();
    });
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
  }

  // A thrown bag: two boxes on one dynamic-looking (here kinematic) body, on the item layer.
  SceneObject* Bag(const std::string& name, const Vec3& bedLocal) {
    SceneObject* load = truck->FindChild("LoadArea");
    SceneObject* bag = scene->CreateObject(name);
    // The load area detects only the item layer; on another layer the bag would not be counted.
    bag->SetLayer(engine::LayerMask::NameToLayer("Item"));
    // The offset is turned with the load area, so a distance along the bed's z ends up along world
    // x for this truck.
    bag->node().SetPosition(load->node().Position() + load->node().Rotation() * bedLocal);
    bag->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.4f, 0.5f});
    bag->AddComponent<engine::SphereCollider>()->SetCenter({0.f, 0.3f, 0.f});
    // A kinematic body is not pulled down by gravity, so the bag stays exactly where the test put
    // it.
    bag->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    return bag;
  }

  TestWorld world;
  engine::Scene* scene = nullptr;
  SceneObject* truck = nullptr;
  AudioManager* audio = nullptr;
  TruckController* controller = nullptr;
  TruckDoor* left = nullptr;
  TruckDoor* right = nullptr;
};

TEST_F(TruckTest, AnEmptyLoadAreaHoldsNothingAndFiresNothing) {
  int fired = 0;
  controller->onFirstItemAdded.AddListener(nullptr, [&] { ++fired; });
  // The truck's own floor, walls and doors are not items.
  EXPECT_TRUE(controller->ObjectsInTruck().empty());
  // A count of zero must neither fire the event nor use up its single firing.
  controller->NoteTrashBags(0);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(controller->isOnFirstInvoked);
}

TEST_F(TruckTest, EveryObjectInTheBedCountsOnceWhateverItsShapes) {
  SceneObject* front = Bag("Front", {0.f, 0.f, -1.8f});
  SceneObject* rear = Bag("Rear", {0.5f, 0.f, 1.8f});
  // 2 m beside the bed: inside an unturned box of the bed's size, outside the turned one.
  Bag("Beside", {2.f, 0.f, 0.f});
  // The vectors are compared in order, and the order expected here is that of creation.
  EXPECT_EQ(controller->ObjectsInTruck(), (std::vector<SceneObject*>{front, rear}));
  // The detector reports shapes, not objects: two bags with two shapes each give 4, and the one
  // beside the bed adds nothing. The controller is what reduces these to one entry per object.
  EXPECT_EQ(controller->areaDetector->DetectObjects().size(), 4u);  // two shapes each
}

TEST_F(TruckTest, ATwoShapeTrashBagIsOneObjectAndItsCountFiresTheFirstBagOnce) {
  int fired = 0;
  controller->onFirstItemAdded.AddListener(nullptr, [&] { ++fired; });
  SceneObject* bag = Bag("TrashBag", {0.f, 0.f, 0.5f});
  // This component is what makes an object count as a trash bag; the other object is returned as
  // cargo but left out of the total.
  bag->AddComponent<Quillmoor::TrashBag>();
  SceneObject* box = Bag("NotABag", {0.f, 0.f, -1.5f});
  // One entry per object: the bag is moved home (and counted) once, not once per shape.
  EXPECT_EQ(controller->ObjectsInTruck(), (std::vector<SceneObject*>{bag, box}));
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(world.Log().Contains("total Trash Bags 1"));
  controller->ObjectsInTruck();
  EXPECT_EQ(fired, 1);
  // The total is logged at each call, while the event above stayed at one.
  EXPECT_EQ(world.Log().Count("total Trash Bags 1"), 2);
}

TEST_F(TruckTest, CountingAnEmptyLoadAreaFiresNothing) {
  int fired = 0;
  controller->onFirstItemAdded.AddListener(nullptr, [&] { ++fired; });
  EXPECT_TRUE(controller->ObjectsInTruck().empty());
  EXPECT_EQ(fired, 0);
  // The count is still logged when it is zero.
  EXPECT_TRUE(world.Log().Contains("total Trash Bags 0"));
}

TEST_F(TruckTest, TheFirstBagFiresOnceForTheLifeOfTheScene) {
  int fired = 0;
  controller->onFirstItemAdded.AddListener(nullptr, [&] { ++fired; });
  controller->NoteTrashBags(2);
  // Emptying the truck does not rearm the event: the 2 fires it, the 0 changes nothing and the 3
  // stays silent.
  controller->NoteTrashBags(0);
  controller->NoteTrashBags(3);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(controller->isOnFirstInvoked);
  EXPECT_TRUE(world.Log().Contains("total Trash Bags 2"));
  EXPECT_TRUE(world.Log().Contains("total Trash Bags 0"));
}

TEST_F(TruckTest, WithoutALoadAreaTheTruckIsEmpty) {
  // A missing detector must give an empty list, not a crash.
  controller->areaDetector = nullptr;
  EXPECT_TRUE(controller->ObjectsInTruck().empty());
}

// The local yaw of a door, in -180..180.
float Yaw(const TruckDoor* door) {
  float y = door->Owner().node().LocalEulerAngles().y;
  // Angles above 180 are folded to negative ones, so 270 becomes -90 and can be compared with the
  // left door's negative open angle. Exactly 180 stays as it is.
  return y > 180.f ? y - 360.f : y;
}

TEST_F(TruckTest, ADoorCountsAsOpenFromTheStartOfItsSwingAndEndsAtTheOpenAngle) {
  int opened = 0, closed = 0;
  left->OnOpen.AddListener(nullptr, [&] { ++opened; });
  left->OnClose.AddListener(nullptr, [&] { ++closed; });

  // A null user is accepted, so a door does not depend on who operates it.
  EXPECT_TRUE(left->Interact(nullptr));
  EXPECT_TRUE(left->isOpen);
  EXPECT_EQ(opened, 1);
  EXPECT_NEAR(Yaw(left), 0.f, 0.01f);  // nothing has moved yet
  ASSERT_FALSE(engine::Haptics::Current().Calls().empty());
  EXPECT_EQ(engine::Haptics::Current().Calls().back().kind, engine::HapticCall::Kind::Emphasis);
  EXPECT_EQ(engine::Haptics::Current().Calls().back().amplitude, 1.f);

  world.RunFor(left->duration * 0.5f);
  // Halfway through its time the door must be clearly off its closed angle and still at least a
  // degree short of fully open, which rules out a jump to the end.
  EXPECT_LT(Yaw(left), -5.f);
  EXPECT_GT(Yaw(left), -game::props::kRearDoorOpenYaw + 1.f);
  // Together with the half before it, this makes 1.5 durations, so the swing has surely ended.
  world.RunFor(left->duration);
  EXPECT_NEAR(Yaw(left), -game::props::kRearDoorOpenYaw, 0.1f);
  EXPECT_FALSE(right->isOpen);  // the doors are independent

  left->Interact(nullptr);
  EXPECT_FALSE(left->isOpen);
  EXPECT_EQ(closed, 1);
  world.RunFor(left->duration + 0.1f);
  EXPECT_NEAR(Yaw(left), 0.f, 0.1f);
  // Closing must not raise the open event a second time.
  EXPECT_EQ(opened, 1);
}

TEST_F(TruckTest, EverySwingPlaysTheDoorSound) {
  // Start-up runs first, so the silence checked below is that of a scene already running.
  world.Step();
  engine::AudioSource* src = game_test::SourceOf(audio, SoundName::TruckDoor);
  ASSERT_NE(src, nullptr);
  EXPECT_FALSE(src->IsPlaying());
  left->Open();
  world.Step();
  EXPECT_TRUE(src->IsPlaying());
  // Stopped by hand, so that the check after Close can pass only through a newly started sound.
  src->Stop();
  left->Close();
  world.Step();
  EXPECT_TRUE(src->IsPlaying());
}

TEST_F(TruckTest, UsingADoorMidSwingTurnsItBackWithoutAFight) {
  right->Open();
  world.RunFor(right->duration * 0.4f);
  // At 40 percent of the opening swing the door already counts as open, so toggling it means
  // closing.
  right->ToggleRotate();
  EXPECT_FALSE(right->isOpen);
  world.RunFor(right->duration + 0.1f);
  EXPECT_NEAR(Yaw(right), 0.f, 0.1f);
  // An opening swing left running beside the closing one would pull the door away again during
  // this extra second.
  world.RunFor(1.f);
  EXPECT_NEAR(Yaw(right), 0.f, 0.1f);
}

TEST_F(TruckTest, AnOpenDoorSwingsOutOfTheWayOfTheTailgate) {
  // Opened outwards, the panel no longer blocks the bed's rear opening (a door swinging
  // inwards would stand in the load area).
  left->Open();
  right->Open();
  world.RunFor(left->duration + 0.2f);
  // The panels extend from their hinges in opposite directions, so the offset to the middle is 0.6
  // for the left door and -0.6 for the right.
  for (TruckDoor* door : {left, right}) {
    // The panel's middle, in the truck's frame, lies behind the tail once open.
    const Vec3 panel = door->Owner().node().Position() +
                       door->Owner().node().Rotation() * Vec3(door == left ? 0.6f : -0.6f, 0.6f, 0.f);
    // Needed because the truck is turned: its rear faces along world x, so the world z of the
    // panel would say nothing about being behind it.
    const Vec3 inTruck = glm::inverse(truck->node().Rotation()) * (panel - truck->node().Position());
    EXPECT_GT(inTruck.z, 3.4f) << door->Owner().Name();
  }
}

}  // namespace
