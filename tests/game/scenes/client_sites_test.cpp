/*
 * Builds all client sites afresh for each test and compares the returned refs with the scene that
 * was really made. Names and parents are checked by lookup, while ground, free space and lines of
 * sight are checked with rays and overlap boxes against the colliders. Most tests go through every
 * site and trace its number, so a failure tells which one is wrong. The door test looks at site 0
 * alone and turns its doors by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/truck_template.h"
#include "game/presentation/props.h"
#include "game/scenes/client_sites.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

class ClientSitesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([this](engine::Scene& s) { sites = game::BuildClientSites(s); });
  }
  const game::ClientSiteRefs& Site(int i) const { return sites.sites[static_cast<size_t>(i)]; }

  // The object a downward ray from `above` lands on, with the distance it fell.
  static std::optional<engine::RaycastHit> Down(const Vec3& above, float maxDistance = 10.f) {
    // Empty when nothing lies within maxDistance, so callers assert the hit before they read it.
    return engine::Physics::Raycast(above, {0.f, -1.f, 0.f}, maxDistance,
                                    engine::LayerMask::kDefaultRaycastLayers, true);
  }

  TestWorld world;
  game::ClientSites sites;
};

bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
  // Starts with the object itself, so an object counts as under itself. A null object gives false.
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

TEST_F(ClientSitesTest, EverySiteHasItsNamedPartsAndTheRefsPointAtThem) {
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    SCOPED_TRACE("site " + std::to_string(i));
    const game::ClientSiteRefs& site = Site(i);
    SceneObject* root = world.Scene().Find("ClientSite" + std::to_string(i));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(site.root.Get(), root);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(site.playerSpawn.Get(), root->FindChild("PlayerSpawn"));
    SceneObject* truck = root->FindChild("ClientTruck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(site.truck.Get(), truck);
    EXPECT_EQ(site.cab.Get(), truck->FindChild("Cab"));
    EXPECT_EQ(site.doorLeft.Get(), truck->FindChild("DoorLeft"));
    EXPECT_EQ(site.doorRight.Get(), truck->FindChild("DoorRight"));
    EXPECT_EQ(site.loadArea.Get(), truck->FindChild("LoadArea"));
    // The comparisons above also hold when both sides are null, for instance when a child is
    // missing and its ref was never set, so each ref must be set as well.
    for (auto* ref : {&site.playerSpawn, &site.cab, &site.doorLeft, &site.doorRight, &site.loadArea})
      EXPECT_TRUE(*ref);
    EXPECT_EQ(site.loadAreaSize, game::props::kTruckLoadAreaSize);
    // The cab and both doors are solid, so the player can aim at them.
    EXPECT_NE(site.cab->GetComponent<engine::Collider>(), nullptr);
    EXPECT_NE(site.doorLeft->GetComponent<engine::Collider>(), nullptr);
    EXPECT_NE(site.doorRight->GetComponent<engine::Collider>(), nullptr);

    // Spawn areas are numbered from 0 without gaps, two or three of them.
    const size_t n = site.spawnAreas.size();
    EXPECT_GE(n, 2u);
    EXPECT_LE(n, 3u);
    // No child may follow the last listed area; otherwise an area would exist that the refs leave
    // out.
    EXPECT_EQ(root->FindChild("SpawnArea" + std::to_string(n)), nullptr);
    for (size_t a = 0; a < n; ++a) {
      const game::SpawnAreaRefs& area = site.spawnAreas[a];
      EXPECT_EQ(area.area.Get(), root->FindChild("SpawnArea" + std::to_string(a)));
      // Stops here on an empty ref, since the lines below read through it.
      ASSERT_TRUE(area.area);
      EXPECT_EQ(area.x1.Get(), area.area->FindChild("x1"));
      EXPECT_EQ(area.x2.Get(), area.area->FindChild("x2"));
      EXPECT_EQ(area.z1.Get(), area.area->FindChild("z1"));
      EXPECT_EQ(area.z2.Get(), area.area->FindChild("z2"));
      EXPECT_EQ(area.height.Get(), area.area->FindChild("height"));
      // The corner nodes bound exactly the advertised rectangle, in world axes.
      EXPECT_NEAR(std::abs(area.x2->node().Position().x - area.x1->node().Position().x),
                  2.f * area.halfExtents.x, 1e-3f);
      // halfExtents is flat: its y holds half the depth along world z, not a height.
      EXPECT_NEAR(std::abs(area.z2->node().Position().z - area.z1->node().Position().z),
                  2.f * area.halfExtents.y, 1e-3f);
      EXPECT_GT(area.halfExtents.x, 1.f);
      EXPECT_GT(area.halfExtents.y, 1.f);
      // The drop height must lie clearly above the area's own node, which marks the ground level.
      EXPECT_GT(area.height->node().Position().y, area.area->node().Position().y + 0.3f);
    }
  }
}

TEST_F(ClientSitesTest, SitesAreFarFromEachOtherAndFromTheWarehouse) {
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    const Vec3 a = Site(i).root->node().Position();
    EXPECT_EQ(a, game::ClientSitePosition(i));
    // Distance from the world origin, which stands for the warehouse here.
    EXPECT_GT(glm::length(a), 250.f) << "site " << i;
    // Starting at i + 1 visits each pair once and never compares a site with itself.
    for (int j = i + 1; j < game::kClientSiteCount; ++j)
      EXPECT_GT(glm::length(a - Site(j).root->node().Position()), 250.f) << "sites " << i << ", " << j;
  }
}

TEST_F(ClientSitesTest, PlayerSpawnAndEverySpawnAreaStandOnGround) {
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    SCOPED_TRACE("site " + std::to_string(i));
    const SceneObject* root = Site(i).root.Get();
    const Vec3 spawn = Site(i).playerSpawn->node().Position();
    // Starts 2 units above the spawn point, so ground lying slightly too high is still hit from
    // above.
    auto hit = Down(spawn + Vec3(0.f, 2.f, 0.f));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(IsUnder(hit->Object(), root)) << hit->Object()->Path();
    EXPECT_NEAR(hit->point.y, spawn.y, 0.05f);  // the player arrives on the ground, not in it
    // Allows a slope of about 8 degrees at most.
    EXPECT_GT(hit->normal.y, 0.99f);

    // Trash dropped anywhere on an area, corners included, lands on flat ground of this site.
    for (const game::SpawnAreaRefs& area : Site(i).spawnAreas) {
      const Vec3 c = area.area->node().Position();
      // Rays start at the height from which trash is dropped, so whatever they meet first is what
      // trash would land on.
      const float dropY = area.height->node().Position().y;
      const float hx = area.halfExtents.x, hz = area.halfExtents.y;
      // The centre and the four corners, as offsets in world axes.
      for (const Vec3& at :
           {Vec3(0.f), Vec3(-hx, 0.f, -hz), Vec3(hx, 0.f, -hz), Vec3(-hx, 0.f, hz), Vec3(hx, 0.f, hz)}) {
        auto ground = Down(Vec3(c.x + at.x, dropY, c.z + at.z));
        ASSERT_TRUE(ground) << area.area->Name();
        EXPECT_TRUE(IsUnder(ground->Object(), root));
        // A prop under one of the points would be hit first and raise the hit above ground level
        // by more than the 0.05 allowed.
        EXPECT_NEAR(ground->point.y, c.y, 0.05f) << area.area->Name() << " hit " << ground->Object()->Path();
      }
    }
  }
}

TEST_F(ClientSitesTest, SpawnAreasAndPlayerSpawnAreClearOfSolidProps) {
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    SCOPED_TRACE("site " + std::to_string(i));
    for (const game::SpawnAreaRefs& area : Site(i).spawnAreas) {
      // The box reaches from 1.4 - 1.2 = 0.2 to 1.4 + 1.2 = 2.6 above the area, so the ground
      // itself is not reported.
      const Vec3 c = area.area->node().Position();
      // From just above the ground up to past the drop height, plus a hand's width around.
      auto hits = engine::Physics::OverlapBox(c + Vec3(0.f, 1.4f, 0.f),
                                              {area.halfExtents.x + 0.1f, 1.2f, area.halfExtents.y + 0.1f},
                                              engine::QuatIdentity(), engine::LayerMask::kEverything, true);
      // Each overlap is reported with its path, so one run names all the props in the way.
      for (engine::Collider* h : hits)
        ADD_FAILURE() << area.area->Name() << " overlaps " << h->OwnerPtr()->Path();
    }
    const Vec3 spawn = Site(i).playerSpawn->node().Position();
    // Covers 1.1 - 0.9 = 0.2 to 1.1 + 0.9 = 2.0 above the spawn point, about the room a standing
    // player takes, again without the ground.
    auto hits = engine::Physics::OverlapBox(spawn + Vec3(0.f, 1.1f, 0.f), {0.6f, 0.9f, 0.6f},
                                            engine::QuatIdentity(), engine::LayerMask::kEverything, true);
    for (engine::Collider* h : hits) ADD_FAILURE() << "PlayerSpawn overlaps " << h->OwnerPtr()->Path();
  }
}

TEST_F(ClientSitesTest, PlayerArrivesFacingTheTruckWithNothingInBetween) {
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    SCOPED_TRACE("site " + std::to_string(i));
    const SceneObject* truck = Site(i).truck.Get();
    const engine::Node& spawn = Site(i).playerSpawn->node();
    const Vec3 eye = spawn.Position() + Vec3(0.f, 1.6f, 0.f);
    const Vec3 target = Site(i).loadArea->node().Position();
    // The height difference is dropped so that only the heading is compared.
    Vec3 flat = target - eye;
    flat.y = 0.f;
    // A dot product above 0.9 keeps the truck within about 26 degrees of straight ahead.
    EXPECT_GT(glm::dot(glm::normalize(flat), spawn.Forward()), 0.9f);
    EXPECT_NEAR(spawn.Forward().y, 0.f, 1e-4f);  // upright, so the controller's yaw is all of it
    const float distance = glm::length(flat);
    EXPECT_GT(distance, 5.f);
    EXPECT_LT(distance, 20.f);
    // Aimed at the middle of the load area and not along the view direction. The first thing hit
    // must belong to the truck, so a prop in between fails and is named.
    auto hit = engine::Physics::Raycast(eye, glm::normalize(target - eye), 50.f,
                                        engine::LayerMask::kDefaultRaycastLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(IsUnder(hit->Object(), truck)) << hit->Object()->Path();
  }
}

TEST_F(ClientSitesTest, LoadAreaIsAnEmptyBoxOnTheBedFloor) {
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    SCOPED_TRACE("site " + std::to_string(i));
    const game::ClientSiteRefs& site = Site(i);
    // The overlap box is 0.06 smaller on every side, so a floor or wall that merely touches the
    // load volume does not count. It takes the load area's rotation, as a site may be turned.
    const engine::Node& load = site.loadArea->node();
    // Nothing of the truck intrudes into the load volume (bags must fit anywhere in it).
    auto inside = engine::Physics::OverlapBox(load.Position(), site.loadAreaSize * 0.5f - Vec3(0.06f),
                                              load.Rotation(), engine::LayerMask::kEverything, true);
    for (engine::Collider* h : inside) ADD_FAILURE() << "load area overlaps " << h->OwnerPtr()->Path();
    // Its bottom face lies on the bed floor.
    auto floor = Down(load.Position());
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->Object()->Name(), "BedFloor");
    // The ray starts at the centre of the volume, so a floor at its bottom face is half the height
    // away.
    EXPECT_NEAR(floor->distance, site.loadAreaSize.y * 0.5f, 0.05f);
  }
}

TEST_F(ClientSitesTest, RearDoorsSwingOutwardAboutTheirOuterHinges) {
  const game::ClientSiteRefs& site = Site(0);
  // Positions are compared in the truck's own space, where left is -X and the rear is +Z however
  // the site is turned.
  const engine::Node& truck = site.truck->node();
  struct Case {
    engine::Ref<SceneObject> door;
    float openYaw;
    float side;  // -1 left (truck's -X), +1 right
  };
  // The doors mirror each other, so their opening angles have opposite signs.
  const Case cases[] = {{site.doorLeft, -game::props::kRearDoorOpenYaw, -1.f},
                        {site.doorRight, game::props::kRearDoorOpenYaw, 1.f}};
  // Both doors are measured against the left hinge's depth as the rear edge of the truck.
  const float rearZ = truck.InverseTransformPoint(site.doorLeft->node().Position()).z;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door->Name());
    engine::Node& door = c.door->node();
    const Vec3 hinge = truck.InverseTransformPoint(door.Position());
    EXPECT_NEAR(hinge.x, c.side * game::props::kTruckLoadAreaSize.x * 0.5f, 0.2f);  // at the outer edge
    EXPECT_GT(hinge.z, truck.InverseTransformPoint(site.loadArea->node().Position()).z);
    const engine::Rigidbody* body = c.door->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());  // its collider follows the swing

    const SceneObject* panel = c.door->FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    // Read before the door is turned below, as the panel is a child and moves with it.
    const Vec3 closed = truck.InverseTransformPoint(panel->node().Position());
    // Multiplying by side lets one comparison serve both doors: with a left hinge at x = -1.2 and
    // its panel at -0.6, it reads 0.6 < 1.2, so the panel lies inward of the hinge.
    EXPECT_LT(c.side * closed.x, c.side * hinge.x);  // closed, the panel covers the opening
    // Turning the door node swings the panel about the hinge, because the door's origin is the
    // hinge itself. No physics step is needed to read the new position.
    door.SetLocalEulerAngles({0.f, c.openYaw, 0.f});
    const Vec3 open = truck.InverseTransformPoint(panel->node().Position());
    EXPECT_GT(open.z, rearZ + 0.2f);                      // swung out behind the truck...
    EXPECT_GT(c.side * open.x, c.side * hinge.x - 0.2f);  // ...and clear of the opening
  }
}

}  // namespace
