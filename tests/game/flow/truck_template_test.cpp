/*
 * Checks the trucks as the real scene builders place them: that aim rays reach each cab and door,
 * that components refer to the right nodes and layers, and that open doors stand behind the truck.
 * The geometry is worked in the truck's own frame, so the same checks hold wherever a truck is
 * placed and however it is turned. The warehouse truck has its rear at -z and the client trucks at
 * +z, so signs differ between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics.h"
#include "game/flow/area_detector.h"
#include "game/flow/spawn_area.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"
#include "game/presentation/props.h"
#include "game/scenes/client_sites.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::AreaDetector;
using Quillmoor::TruckController;
using Quillmoor::TruckDoor;
using Quillmoor::TruckType;
using testing_support::TestWorld;

namespace {

// A mask carries one bit per layer, so layer 8 is the value 256, not 8.
const uint32_t kItems = 1u << 8;  // the "Item" layer

// Where the middle of a door's panel ends up once fully open, in the truck's own frame.
Vec3 OpenPanelInTruck(TestWorld& world, SceneObject& truck, TruckDoor& door, float panelSide) {
  // Leaves the door open and the world's time advanced, so later checks in the same test see both
  // effects.
  door.Open();
  world.RunFor(door.duration + 0.2f);
  const engine::Node& n = door.Owner().node();
  // The door's node sits at its hinge, and the middle of the panel is 0.6 along the door's own x.
  // The left door's panel extends to +x and the right one's to -x, hence panelSide of 1 and -1.
  const Vec3 panel = n.Position() + n.Rotation() * Vec3(panelSide * 0.6f, 0.f, 0.f);
  // Undoes the truck's placement in reverse order, first the position and then the rotation. The
  // resulting z tells front from rear whatever way the truck faces.
  return glm::inverse(truck.node().Rotation()) * (panel - truck.node().Position());
}

// What the player's aim ray finds looking from `fromLocal` to `toLocal` (truck space).
SceneObject* Aimed(SceneObject& truck, const Vec3& fromLocal, const Vec3& toLocal) {
  // Both points are turned and shifted into the world with the truck. They must differ, since the
  // ray's direction is their normalized difference.
  const engine::Node& n = truck.node();
  const Vec3 from = n.Position() + n.Rotation() * fromLocal;
  const Vec3 to = n.Position() + n.Rotation() * toLocal;
  auto hit =
      engine::Physics::Raycast(from, glm::normalize(to - from), 10.f, engine::LayerMask::kEverything, true);
  // Gives the first object hit within 10 units, or null if there is none. An obstacle in front of
  // the target is therefore returned in its place, which is what the callers want to notice.
  return hit ? hit->Object() : nullptr;
}

TEST(TruckSetup, ThePlayerCanAimAtEveryTrucksCabAndDoors) {
  TestWorld world;
  game::ClientSites sites;
  world.Load([&](engine::Scene& s) {
    game::BuildWarehouse(s);
    sites = game::BuildClientSites(s);
  });
  world.Step(2);
  struct Truck {
    SceneObject* truck;
    TruckType type;
    float rear;  // the rear doors' z in truck space
    float front;
  };
  SceneObject* warehouse = world.Scene().Find("WarehouseTruck");
  ASSERT_NE(warehouse, nullptr);
  // Front and rear have opposite signs here compared with the client trucks added below.
  std::vector<Truck> trucks = {{warehouse, TruckType::WarehouseSide, -3.34f, 4.1f}};
  for (const game::ClientSiteRefs& site : sites.sites)
    trucks.push_back({site.truck.Get(), TruckType::ClientSide, 3.36f, -3.5f});
  for (const Truck& t : trucks) {
    SCOPED_TRACE(t.truck->Path());
    const float out = t.rear > 0.f ? 1.f : -1.f;  // away from the truck, behind it
    // The cab, from in front of it.
    SceneObject* cab = Aimed(*t.truck, {0.f, 1.9f, t.front - out * 1.5f}, {0.f, 1.9f, 0.f});
    ASSERT_NE(cab, nullptr);
    const auto* travel = cab->GetComponent<Quillmoor::TravelWithTruck>();
    // If something else blocks the cab, its path is printed, which names the obstacle.
    ASSERT_NE(travel, nullptr) << cab->Path();
    EXPECT_EQ(travel->truckType, t.type);
    // Each rear door, from behind it.
    for (float side : {-1.f, 1.f}) {
      // Starts 1.5 behind the doors, at z = 3.36 + 1.5 = 4.86 for a client truck and -4.84 for the
      // warehouse one, level with the middle of one panel.
      SceneObject* door = Aimed(*t.truck, {side * 0.6f, 1.9f, t.rear + out * 1.5f}, {side * 0.6f, 1.9f, 0.f});
      ASSERT_NE(door, nullptr);
      const auto* d = door->GetComponent<TruckDoor>();
      ASSERT_NE(d, nullptr) << door->Path();
      // DoorLeft is the one at negative x in truck space on both kinds of truck, even though their
      // rears face opposite ways.
      EXPECT_EQ(door->Name(), side < 0.f ? "DoorLeft" : "DoorRight");
      // Either slot is accepted, but the door must be one of the two this cab checks before a
      // trip.
      EXPECT_TRUE(travel->door1.Get() == d || travel->door2.Get() == d);
      ASSERT_NE(d->outline.Get(), nullptr);
      EXPECT_FALSE(d->outline->Enabled());
    }
  }
}

TEST(TruckSetup, EveryClientSiteHasItsSpawnAreasTruckDoorsAndLoadArea) {
  TestWorld world;
  game::ClientSites sites;
  world.Load([&](engine::Scene& s) { sites = game::BuildClientSites(s); });
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    SCOPED_TRACE("site " + std::to_string(i));
    const game::ClientSiteRefs& site = sites.sites[static_cast<size_t>(i)];
    ASSERT_FALSE(site.spawnAreas.empty());
    for (const game::SpawnAreaRefs& refs : site.spawnAreas) {
      const SpawnArea* area = refs.area->GetComponent<SpawnArea>();
      ASSERT_NE(area, nullptr);
      // Identity is compared, not position: the area must use the very marker nodes that the
      // builder hands out.
      EXPECT_EQ(area->x1.Get(), refs.x1.Get());
      EXPECT_EQ(area->x2.Get(), refs.x2.Get());
      EXPECT_EQ(area->z1.Get(), refs.z1.Get());
      EXPECT_EQ(area->z2.Get(), refs.z2.Get());
      EXPECT_EQ(area->height.Get(), refs.height.Get());
    }
    const TruckController* controller = site.truck->GetComponent<TruckController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->truckType, TruckType::ClientSide);
    const AreaDetector* load = site.loadArea->GetComponent<AreaDetector>();
    ASSERT_NE(load, nullptr);
    // The truck must count items with the detector on this site's own load area, not one belonging
    // to another site.
    EXPECT_EQ(controller->areaDetector.Get(), load);
    EXPECT_EQ(load->cubeSize, site.loadAreaSize);
    EXPECT_EQ(load->detectionLayer, kItems);
    ASSERT_NE(site.doorLeft->GetComponent<TruckDoor>(), nullptr);
    ASSERT_NE(site.doorRight->GetComponent<TruckDoor>(), nullptr);
  }
  // The rear is at the truck's +z: open doors stand behind it, not in the bed.
  const game::ClientSiteRefs& site = sites.sites[1];
  // The closed doors lie at about 3.36, so a panel middle beyond 3.4 has swung outwards.
  EXPECT_GT(OpenPanelInTruck(world, *site.truck, *site.doorLeft->GetComponent<TruckDoor>(), 1.f).z, 3.4f);
  EXPECT_GT(OpenPanelInTruck(world, *site.truck, *site.doorRight->GetComponent<TruckDoor>(), -1.f).z, 3.4f);
}

TEST(TruckSetup, TheWarehouseTruckAndStorageAreaDetectItems) {
  TestWorld world;
  world.Load([](engine::Scene& s) { game::BuildWarehouse(s); });
  SceneObject* truck = world.Scene().Find("WarehouseTruck");
  ASSERT_NE(truck, nullptr);
  const TruckController* controller = truck->GetComponent<TruckController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->truckType, TruckType::WarehouseSide);
  ASSERT_NE(controller->areaDetector.Get(), nullptr);
  // The detector must sit on the truck's own LoadArea child, so that it follows the truck's
  // position and turn.
  EXPECT_EQ(&controller->areaDetector->Owner(), truck->FindChild("LoadArea"));
  EXPECT_EQ(controller->areaDetector->detectionLayer, kItems);
  // Nothing of the truck's or the hall's own geometry counts as a load.
  EXPECT_TRUE(controller->areaDetector->DetectObjects().empty());

  SceneObject* storage = world.Scene().Find("StorageArea");
  ASSERT_NE(storage, nullptr);
  const AreaDetector* area = storage->GetComponent<AreaDetector>();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->detectionLayer, kItems);
  // The hall is built without any item in the storage area, so a hit here would come from scenery
  // on the item layer.
  EXPECT_TRUE(area->DetectObjects().empty());

  // This truck's rear faces -z: its doors open towards -z.
  auto* left = truck->FindChild("DoorLeft")->GetComponent<TruckDoor>();
  auto* right = truck->FindChild("DoorRight")->GetComponent<TruckDoor>();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // The mirror image of the client trucks: the closed doors are at about -3.34, so outwards means
  // below -3.4.
  EXPECT_LT(OpenPanelInTruck(world, *truck, *left, 1.f).z, -3.4f);
  EXPECT_LT(OpenPanelInTruck(world, *truck, *right, -1.f).z, -3.4f);
}

}  // namespace
