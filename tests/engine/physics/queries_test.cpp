/*
 * Checks raycasts, box overlaps and layer rules against small scenes with known geometry. The
 * query tests register a scene builder, load the scene and query it through the static Physics
 * calls without running a frame, so they also rely on colliders being found straight after Load.
 * Expected distances and counts follow from box faces lying half a size from their centres. The
 * layer test goes on to run the simulation, to show that ignored layer pairs change what collides.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/layers.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

TEST(Raycast, HitsTheWallBehindATriggerWhenTriggersAreIgnored) {
  Engine e;
  e.Scenes().Register("T", [](Scene& s) {
    // The zone lies between the ray's origin and the wall, so the ray meets it first: its near
    // face is at z = -3 + 0.5 = -2.5.
    StaticBox(s, "Zone", {0.f, 0.f, -3.f}, {2.f, 2.f, 1.f})->GetComponent<BoxCollider>()->SetIsTrigger(true);
    StaticBox(s, "Wall", {0.f, 0.f, -6.f}, {4.f, 4.f, 1.f});
  });
  e.Scenes().Load("T");
  auto wall = Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, 100.f, LayerMask::kEverything, true);
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->collider->Name(), "Wall");
  // The wall's near face is at z = -6 + 0.5 = -5.5, and its normal points back along +z towards
  // the origin of the ray.
  EXPECT_NEAR(wall->distance, 5.5f, 1e-3f);
  EXPECT_NEAR(wall->normal.z, 1.f, 1e-4f);
  // A static box has a collider but no Rigidbody, so a hit on it reports none.
  EXPECT_EQ(wall->rigidbody, nullptr);
  auto zone = Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, 100.f, LayerMask::kEverything, false);
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->collider->Name(), "Zone");
  EXPECT_NEAR(zone->distance, 2.5f, 1e-3f);
  // Max distance short of the wall.
  EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, 5.f, LayerMask::kEverything, true));
}

TEST(Raycast, RespectsLayerMasks) {
  Engine e;
  e.Scenes().Register("T", [](Scene& s) {
    // Near blocks the line to Far, so a mask without Water has to pass through Near to reach Far.
    StaticBox(s, "Near", {0.f, 0.f, -3.f}, {2.f, 2.f, 1.f})->SetLayer(LayerMask::NameToLayer("Water"));
    StaticBox(s, "Far", {0.f, 0.f, -6.f}, {4.f, 4.f, 1.f});
    // Placed on the +z side, where the rays of the table below, cast along -z, cannot meet it.
    StaticBox(s, "Behind", {0.f, 0.f, 3.f}, {2.f, 2.f, 1.f})
        ->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
  });
  e.Scenes().Load("T");
  struct Case {
    uint32_t mask;
    const char* expected;  // nullptr: no hit
  };
  const Vec3 fwd{0.f, 0.f, -1.f};
  const Case cases[] = {
      {LayerMask::kEverything, "Near"},
      {LayerMask::GetMask({"Default"}), "Far"},
      {LayerMask::GetMask({"Water"}), "Near"},
      {LayerMask::GetMask({"UI"}), nullptr},
  };
  for (const Case& c : cases) {
    auto hit = Physics::Raycast({0.f, 0.f, 0.f}, fwd, 100.f, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.mask;
    } else {
      // ASSERT leaves the test here on a miss, before the empty result is dereferenced on the next
      // line.
      ASSERT_TRUE(hit) << c.mask;
      EXPECT_EQ(hit->collider->Name(), c.expected);
    }
  }
  // "Ignore Raycast" is skipped by the default mask only.
  EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}));
  EXPECT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, LayerMask::kEverything));
}

TEST(Raycast, ReportsWhichColliderOfACompoundBodyWasHit) {
  Engine e;
  SceneObject* cart = nullptr;
  // The builder runs during Load and fills cart by reference, so cart stays null until then.
  e.Scenes().Register("T", [&](Scene& s) {
    cart = s.CreateObject("Cart");
    cart->node().SetPosition({0.f, 5.f, 0.f});
    auto* left = cart->AddComponent<BoxCollider>();
    left->SetCenter({-1.f, 0.f, 0.f});
    auto* right = cart->AddComponent<SphereCollider>();
    right->SetCenter({1.f, 0.f, 0.f});
    cart->AddComponent<Rigidbody>()->SetUseGravity(false);
  });
  e.Scenes().Load("T");
  auto l = Physics::Raycast({-1.f, 10.f, 0.f}, {0.f, -1.f, 0.f});
  auto r = Physics::Raycast({1.f, 10.f, 0.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(l && r);
  // Both colliders belong to Cart, so comparing pointers rather than names is what tells them
  // apart.
  EXPECT_EQ(l->collider, cart->GetComponent<BoxCollider>());
  EXPECT_EQ(r->collider, cart->GetComponent<SphereCollider>());
  EXPECT_EQ(r->rigidbody, cart->GetComponent<Rigidbody>());
  // The body's centre is at y = 5 and the sphere's top is 0.5 above it.
  EXPECT_NEAR(r->point.y, 5.5f, 1e-3f);
}

TEST(Raycast, HitsAStaticMeshCollider) {
  Engine e;
  e.Scenes().Register("T", [](Scene& s) {
    SceneObject* ground = s.CreateObject("Ground");
    ground->node().SetPosition({0.f, 1.f, 0.f});
    // Two triangles share the diagonal from vertex 0 to vertex 2, and both are wound so that their
    // normals point up at the ray.
    ground->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}},
                                                  {0, 1, 2, 0, 2, 3});
  });
  e.Scenes().Load("T");
  // x = z = 2 lies on that shared diagonal, so the ray must not slip between the triangles. The
  // ground is at y = 1, hence a distance of 4 - 1 = 3.
  auto hit = Physics::Raycast({2.f, 4.f, 2.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->Name(), "Ground");
  EXPECT_NEAR(hit->distance, 3.f, 1e-4f);
}

TEST(OverlapBox, ReportsEachColliderOnceInCreationOrder) {
  Engine e;
  SceneObject* shelf = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    shelf = s.CreateObject("Shelf");
    for (float x : {-0.6f, 0.f, 0.6f}) shelf->AddComponent<BoxCollider>()->SetCenter({x, 0.f, 0.f});
    StaticBox(s, "Far", {10.f, 0.f, 0.f}, Vec3(1.f));
  });
  e.Scenes().Load("T");
  // The second argument holds half extents: the query spans x from -2 to 2, which takes in the
  // whole shelf but not Far, whose near face is at 9.5.
  auto hits = Physics::OverlapBox({0.f, 0.f, 0.f}, {2.f, 1.f, 1.f});
  const auto expected = shelf->GetComponents<BoxCollider>();
  // Stops the test on a wrong count, so the loop below never indexes past the end of hits.
  ASSERT_EQ(hits.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(hits[i], expected[i]);
}

TEST(OverlapBox, CountsEveryColliderOfADynamicCompound) {
  Engine e;
  SceneObject* cart = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    cart = s.CreateObject("Cart");
    for (float x : {-1.f, 0.f, 1.f}) cart->AddComponent<SphereCollider>()->SetCenter({x, 0.f, 0.f});
    cart->AddComponent<Rigidbody>()->SetUseGravity(false);
  });
  e.Scenes().Load("T");
  // The three spheres form one body, yet the query reports colliders, not bodies.
  EXPECT_EQ(Physics::OverlapBox({0.f, 0.f, 0.f}, {3.f, 1.f, 1.f}).size(), 3u);
  // Spans x from 1.0 to 1.4, which only the sphere centred at x = 1 reaches.
  EXPECT_EQ(Physics::OverlapBox({1.2f, 0.f, 0.f}, {0.2f, 0.2f, 0.2f}).size(), 1u);
}

TEST(OverlapBox, IsExactForRotationAndNearMisses) {
  struct Case {
    const char* what;
    Vec3 center;
    Vec3 eulerDegrees;
    bool expected;
  };
  // A unit cube sits at the origin (faces at +-0.5). Query boxes have half extents 0.5.
  const Case cases[] = {
      {"overlapping by 5 mm", {0.995f, 0.f, 0.f}, {0.f, 0.f, 0.f}, true},
      {"5 mm gap, inside Bullet's margin", {1.005f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false},
      {"2 cm gap", {1.02f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false},
      // Rotated 45 degrees the query's corner reaches 0.707 along x.
      {"diagonal reach, unrotated", {1.15f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false},
      {"diagonal reach, rotated", {1.15f, 0.f, 0.f}, {0.f, 45.f, 0.f}, true},
  };
  for (const Case& c : cases) {
    Engine e;
    e.Scenes().Register("T", [](Scene& s) { StaticBox(s, "Cube", {0.f, 0.f, 0.f}, Vec3(1.f)); });
    e.Scenes().Load("T");
    // In the diagonal cases the cube's face is at 0.5. Unrotated, the query starts at 1.15 - 0.5 =
    // 0.65 and misses; rotated, its edge reaches 1.15 - 0.707 = 0.443 and overlaps.
    auto hits = Physics::OverlapBox(c.center, Vec3(0.5f), FromEuler(c.eulerDegrees));
    EXPECT_EQ(!hits.empty(), c.expected) << c.what;
  }
}

TEST(OverlapBox, FiltersByLayerAndTriggers) {
  Engine e;
  e.Scenes().Register("T", [](Scene& s) {
    StaticBox(s, "Item", {0.f, 0.f, 0.f}, Vec3(1.f))->SetLayer(LayerMask::NameToLayer("Item"));
    StaticBox(s, "Zone", {0.f, 0.f, 0.f}, Vec3(3.f))->GetComponent<BoxCollider>()->SetIsTrigger(true);
  });
  e.Scenes().Load("T");
  // Both boxes surround the origin, and with the default arguments triggers count too.
  EXPECT_EQ(Physics::OverlapBox({}, Vec3(0.2f)).size(), 2u);
  EXPECT_EQ(Physics::OverlapBox({}, Vec3(0.2f), QuatIdentity(), LayerMask::kEverything, true).size(), 1u);
  // Zone was never given the Item layer, so the mask drops it even though triggers are not being
  // ignored here.
  auto items = Physics::OverlapBox({}, Vec3(0.2f), QuatIdentity(), LayerMask::GetMask({"Item"}));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->Name(), "Item");
}

TEST(Layers, NamesMasksAndTheCollisionMatrix) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Item"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  // Layer n is bit n of the mask, so layers 0 and 4 give 1 + 16 = 17.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Water"}), (1u << 0) | (1u << 4));
  {
    LogCapture log;
    // An unknown name adds no bits and logs a message; it does not turn into a mask that matches
    // everything.
    EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0u);
    EXPECT_TRUE(log.ContainsSubstring("unknown layer 'Nope'"));
  }
  EXPECT_FALSE(LayerMask::SetLayerName(4, "Lava"));  // built in
  ASSERT_TRUE(LayerMask::SetLayerName(20, "Conveyor"));
  EXPECT_EQ(LayerMask::NameToLayer("Conveyor"), 20);
  EXPECT_FALSE(LayerMask::SetLayerName(21, "Conveyor"));  // name taken
  EXPECT_EQ(LayerMask::LayerToName(20), "Conveyor");

  // Ignored layer pairs do not collide: the box falls through the floor.
  Engine e;
  SceneObject* box = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    box = DynamicBox(s, "Ghostly", {0.f, 1.f, 0.f});
    box->SetLayer(20);
  });
  e.Scenes().Load("T");
  // Set as (20, 0) and read back as (0, 20): the order of the pair does not matter.
  Physics::IgnoreLayerCollision(20, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 20));
  e.RunFor(1.f);
  // The box would rest at 0.5 if the floor held it, so a height below -1 means it passed right
  // through.
  EXPECT_LT(box->node().Position().y, -1.f);
  // Changing the object's layer at run time brings collisions back.
  box->node().SetPosition({0.f, 2.f, 0.f});
  // The fall left the box with downward speed; clearing it makes the second drop start from rest.
  box->GetComponent<Rigidbody>()->SetVelocity({});
  box->SetLayer(0);
  e.RunFor(3.f);
  EXPECT_NEAR(box->node().Position().y, 0.5f, 0.02f);
}
