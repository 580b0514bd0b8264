/*
 * Places small colliders around an AreaDetector and checks which of them its box query reports.
 * The tests cover a turned and shifted box, the layer mask, the default size, objects made of
 * several shapes, filtering by component, and objects destroyed in the current frame. Scenes are
 * built inside the TestWorld load callback, which hands the detector out through a captured
 * pointer, and the queries run afterwards. DetectObjects counts shapes, DetectSceneObjects counts
 * objects, and DetectObjectOfType gives the matching components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/area_detector.h"
#include "game/flow/inventory_detector.h"
#include "game/items/inventory.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::AreaDetector;
using testing_support::TestWorld;

namespace {

// Has to be the layer registered under the name "Item", since the mask test looks it up by that
// name.
constexpr int kItemLayer = 8;

// Adds a cube 0.2 m wide, so it reaches 0.1 m from pos along each axis. Cases near the edge of a
// box have to allow for that reach.
SceneObject* SmallBox(engine::Scene& s, const std::string& name, const Vec3& pos, int layer = kItemLayer) {
  SceneObject* o = s.CreateObject(name);
  o->SetLayer(layer);
  o->node().SetPosition(pos);
  o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.2f));
  return o;
}

// Keeps the order of the input, so comparing with a list of names checks the order of detection
// too.
std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
  std::vector<std::string> names;
  for (const SceneObject* o : objects) names.push_back(o->Name());
  return names;
}

// A thin slab 4 m long along its own x axis: a probe at distance 1.7 along that axis is
// inside, one 1.7 m along the world x axis is 1.2 m off it sideways when the slab is turned.
struct RotatedCase {
  // Becomes the last part of the generated test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* label;
  // Set on the sensor's parent, not on the sensor, so the detector has to use the inherited world
  // rotation.
  float parentYaw;
  Vec3 rotationOffset;
  Vec3 centerOffset;
  std::vector<std::string> expected;
};

class AreaDetectorRotationTest : public ::testing::TestWithParam<RotatedCase> {};

// The slab reaches 2 m along its length and 0.2 m sideways. Positive yaw swings +x towards -z, so
// at 45 degrees "Diagonal" lies 1.70 m along it and is found. "Beyond" is centred 2.26 m along,
// and even its nearest corner, at about 2.12 m, stays outside.
TEST_P(AreaDetectorRotationTest, FindsWhatLiesInsideTheTurnedBox) {
  const RotatedCase& c = GetParam();
  TestWorld world;
  AreaDetector* detector = nullptr;
  world.Load([&](engine::Scene& s) {
    SceneObject* parent = s.CreateObject("Parent");
    parent->node().SetEulerAngles({0.f, c.parentYaw, 0.f});
    SceneObject* sensor = s.CreateObject("Sensor", parent);
    detector = sensor->AddComponent<AreaDetector>();
    detector->cubeSize = {4.f, 2.f, 0.4f};
    detector->cubeRotationOffset = c.rotationOffset;
    detector->cubeCenterOffset = c.centerOffset;
    detector->detectionLayer = engine::LayerMask::kEverything;
    // The probes move with the offset, so the expected names stay the same as for an unshifted
    // box. If the offset were turned along with the box, (10, 0, 0) at 45 degrees would put the
    // centre near (7.07, 0, -7.07) and nothing would be found.
    const Vec3 o = c.centerOffset;
    SmallBox(s, "Diagonal", o + Vec3(1.2f, 0.f, -1.2f));      // along yaw 45's own x axis
    SmallBox(s, "OtherDiagonal", o + Vec3(1.2f, 0.f, 1.2f));  // across it
    SmallBox(s, "WorldX", o + Vec3(1.7f, 0.f, 0.f));          // along the unturned x axis
    SmallBox(s, "Beyond", o + Vec3(1.6f, 0.f, -1.6f));        // on the diagonal, past the end
  });
  EXPECT_EQ(Names(detector->DetectSceneObjects()), c.expected);
}

// Three ways of reaching 45 degrees must agree: the offset alone, the parent alone, and 30 from
// the parent plus 15 from the offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaDetectorRotationTest,
    ::testing::Values(
        RotatedCase{"Unturned", 0.f, Vec3(0.f), Vec3(0.f), {"WorldX"}},
        RotatedCase{"OffsetYaw45", 0.f, {0.f, 45.f, 0.f}, Vec3(0.f), {"Diagonal"}},
        // The centre offset is in world axes even though the box is turned.
        RotatedCase{"OffsetYaw45Shifted", 0.f, {0.f, 45.f, 0.f}, {10.f, 0.f, 0.f}, {"Diagonal"}},
        RotatedCase{"ObjectYaw45", 45.f, Vec3(0.f), Vec3(0.f), {"Diagonal"}},
        RotatedCase{"AnglesAdd", 30.f, {0.f, 15.f, 0.f}, Vec3(0.f), {"Diagonal"}},
        RotatedCase{"ObjectYaw45ShiftedInWorldAxes", 45.f, Vec3(0.f), {0.f, 0.f, 10.f}, {"Diagonal"}}),
    [](const ::testing::TestParamInfo<RotatedCase>& info) { return std::string(info.param.label); });

TEST(AreaDetector, OnlyTheDetectionLayersCount) {
  TestWorld world;
  AreaDetector* detector = nullptr;
  world.Load([&](engine::Scene& s) {
    detector = s.CreateObject("Sensor")->AddComponent<AreaDetector>();
    SmallBox(s, "Item", {0.5f, 0.f, 0.f}, kItemLayer);
    SmallBox(s, "Wall", {-0.5f, 0.f, 0.f}, 0);
  });
  // The mask is changed between queries with no frame in between, so a detector that remembered an
  // earlier mask or result would fail here.
  detector->detectionLayer = engine::LayerMask::GetMask({"Item"});
  EXPECT_EQ(Names(detector->DetectSceneObjects()), std::vector<std::string>{"Item"});
  detector->detectionLayer = engine::LayerMask::GetMask({"Default"});
  EXPECT_EQ(Names(detector->DetectSceneObjects()), std::vector<std::string>{"Wall"});
  detector->detectionLayer = engine::LayerMask::kNothing;
  EXPECT_TRUE(detector->DetectObjects().empty());
}

// Half of 5 m is 2.5 m. "Inside" is centred 2.3 m off on all three axes, while the near face of
// "Outside" is at 2.8 - 0.1 = 2.7 m. Standing the sensor at x 100 shows that the box follows the
// object.
TEST(AreaDetector, DefaultBoxIsFiveMetresAcrossAroundTheObject) {
  TestWorld world;
  AreaDetector* detector = nullptr;
  world.Load([&](engine::Scene& s) {
    SceneObject* sensor = s.CreateObject("Sensor");
    sensor->node().SetPosition({100.f, 0.f, 0.f});
    detector = sensor->AddComponent<AreaDetector>();
    SmallBox(s, "Inside", {102.3f, 2.3f, -2.3f});
    SmallBox(s, "Outside", {102.8f, 0.f, 0.f});
  });
  EXPECT_EQ(Names(detector->DetectSceneObjects()), std::vector<std::string>{"Inside"});
}

// A bag made of two boxes on one body: two shapes, one object, one inventory.
TEST(AreaDetector, ATwoShapeObjectIsOneObjectButEveryShapeIsReported) {
  TestWorld world;
  AreaDetector* detector = nullptr;
  Quillmoor::Inventory* bagInventory = nullptr;
  world.Load([&](engine::Scene& s) {
    detector = s.CreateObject("Sensor")->AddComponent<AreaDetector>();
    SmallBox(s, "Loose", {-0.5f, 0.f, 0.f});
    SceneObject* bag = SmallBox(s, "Bag", {0.5f, 0.f, 0.f});
    bag->AddComponent<engine::BoxCollider>()->SetCenter({0.f, 0.3f, 0.f});
    bag->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    bagInventory = bag->AddComponent<Quillmoor::Inventory>();
  });
  // One shape for "Loose" and two for "Bag". The two calls below must fold the bag's pair into a
  // single entry.
  EXPECT_EQ(detector->DetectObjects().size(), 3u);
  EXPECT_EQ(Names(detector->DetectSceneObjects()), (std::vector<std::string>{"Loose", "Bag"}));
  EXPECT_EQ(detector->DetectObjectOfType<Quillmoor::Inventory>(),
            std::vector<Quillmoor::Inventory*>{bagInventory});
}

TEST(AreaDetector, ObjectsWithoutTheComponentAreSkipped) {
  TestWorld world;
  AreaDetector* detector = nullptr;
  world.Load([&](engine::Scene& s) {
    detector = s.CreateObject("Sensor")->AddComponent<AreaDetector>();
    SmallBox(s, "Plain", {0.5f, 0.f, 0.f});
    SmallBox(s, "Stock", {-0.5f, 0.f, 0.f})->AddComponent<Quillmoor::Inventory>();
  });
  const auto inventories = detector->DetectObjectOfType<Quillmoor::Inventory>();
  // An ASSERT, because the next line reads the first element.
  ASSERT_EQ(inventories.size(), 1u);
  EXPECT_EQ(inventories[0]->Owner().Name(), "Stock");
}

}  // namespace

namespace {

// What is destroyed this frame is gone for every query made after the call, though the
// physics world only lets go of it at the end of the frame.
TEST(AreaDetector, ADestroyedObjectIsGoneAtOnce) {
  TestWorld world;
  AreaDetector* detector = nullptr;
  SceneObject* bag = nullptr;
  world.Load([&](engine::Scene& s) {
    detector = s.CreateObject("Sensor")->AddComponent<AreaDetector>();
    bag = SmallBox(s, "Bag", {0.5f, 0.f, 0.f});
    SmallBox(s, "Other", {-0.5f, 0.f, 0.f});
  });
  // Shows that the bag was detectable to begin with; otherwise its absence below would prove
  // nothing.
  ASSERT_EQ(detector->DetectSceneObjects().size(), 2u);
  engine::Destroy(bag);
  EXPECT_EQ(Names(detector->DetectSceneObjects()), std::vector<std::string>{"Other"});
  EXPECT_EQ(detector->DetectObjects().size(), 1u);
  // Finishes the frame, so the same answer is checked again after the physics world has dropped
  // the body. The bag pointer must not be used from here on.
  world.Step();
  EXPECT_EQ(Names(detector->DetectSceneObjects()), std::vector<std::string>{"Other"});
}

}  // namespace
