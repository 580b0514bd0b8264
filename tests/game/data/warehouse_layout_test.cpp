/*
 * Guards the warehouse layout data from three sides. The shipped JSON and a default-constructed
 * WarehouseLayout are each built into a scene, and the resulting objects are compared pair by
 * pair. A table of fixed positions then checks the built hall against numbers that depend on
 * neither source. Finally, copies of the JSON with one place changed must be refused with an exact
 * message. The first two tests go through BuildWarehouse, so they cover the builder as well as the
 * parser.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/warehouse_layout.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"

using engine::Vec3;
using game::WarehouseLayout;

namespace {

const std::string kShippedPath = std::string(SORTYARD_SOURCE_DIR) + "/assets/data/warehouse.json";

// Besides giving each refusal case its own document, this is called while the case table is being
// built, to borrow a valid view for the unknown name "balcony".
nlohmann::json ShippedJson() {
  std::ifstream in(kShippedPath);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str());
}

// A copy of what is compared, so it remains usable after the TestWorld that held the object is
// gone.
struct Pose {
  std::string path;
  Vec3 position;
  engine::Quat rotation;
};

// Every object of the hall, in creation order, with its world pose.
std::vector<Pose> HallPoses(const WarehouseLayout& layout) {
  // The world lives just as long as this call, so two halls are never loaded side by side. Values
  // are copied out before it is destroyed.
  testing_support::TestWorld world;
  world.Load([&](engine::Scene& s) { game::BuildWarehouse(s, layout); });
  std::vector<Pose> poses;
  for (engine::SceneObject* o : world.Scene().Objects())
    poses.push_back({o->Path(), o->node().Position(), o->node().Rotation()});
  return poses;
}

TEST(WarehouseLayoutTest, TheShippedFileLoadsAndBuildsTheHallTheBuiltInLayoutBuilds) {
  const game::WarehouseLayoutResult shipped = game::LoadWarehouseLayout(kShippedPath);
  ASSERT_TRUE(shipped.layout) << shipped.error;
  const std::vector<Pose> fromFile = HallPoses(*shipped.layout);
  const std::vector<Pose> builtIn = HallPoses(WarehouseLayout{});
  ASSERT_EQ(fromFile.size(), builtIn.size());
  // Two empty or nearly empty halls would also compare equal; the lower bound makes sure there is
  // something to compare.
  ASSERT_GT(fromFile.size(), 100u);
  for (size_t i = 0; i < fromFile.size(); ++i) {
    // Stops at the first differing path, because once the order shifts by one object all the later
    // pairs would compare unrelated things.
    ASSERT_EQ(fromFile[i].path, builtIn[i].path) << i;
    EXPECT_NEAR(glm::distance(fromFile[i].position, builtIn[i].position), 0.f, 1e-4f) << fromFile[i].path;
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The result is the cosine of half the angle between the two, and a tolerance of 1e-5
    // lets through about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(fromFile[i].rotation, builtIn[i].rotation)), 1.f, 1e-5f)
        << fromFile[i].path;
  }
}

// Where the named objects stood when the hall's placement was still written in code.
TEST(WarehouseLayoutTest, TheShippedHallStandsWhereItStoodBefore) {
  struct Case {
    const char* path;
    // Position in the world, not relative to the parent: the laptop is listed at y 0.81 and x -4,
    // the same x as its desk, rather than at x 0.
    Vec3 position;
    // Degrees about the y axis. A negative number means the yaw is not checked, as for the spawn
    // point and the views, so a real negative angle can't be expressed in this table.
    float yaw;
  } cases[] = {
      {"Warehouse/LaptopDesk", {-4.f, 0.f, 5.f}, 0.f},
      {"Warehouse/LaptopDesk/Laptop", {-4.f, 0.81f, 5.05f}, 0.f},
      {"Warehouse/WarehouseTruck", {11.5f, 0.f, 7.f}, 0.f},
      {"Warehouse/SortingMachine", {-5.f, 0.f, -6.f}, 0.f},
      {"Warehouse/SortingMachine/Hopper", {-8.6f, 0.f, -6.f}, 0.f},
      {"Warehouse/SortingMachine/Belt", {-4.1f, 0.f, -6.f}, 0.f},
      {"Warehouse/SortingMachine/Basket_Paper", {-6.8f, 0.f, -4.65f}, 0.f},
      {"Warehouse/SortingMachine/Basket_Plastic", {-5.f, 0.f, -4.65f}, 0.f},
      {"Warehouse/SortingMachine/Basket_Metal", {-3.2f, 0.f, -4.65f}, 0.f},
      {"Warehouse/SortingMachine/Basket_Wood", {-1.4f, 0.f, -4.65f}, 0.f},
      {"Warehouse/Shredder_Paper", {-17.2f, 0.f, -10.f}, 90.f},
      {"Warehouse/Shredder_Plastic", {-17.2f, 0.f, -5.4f}, 90.f},
      {"Warehouse/Shredder_Metal", {-17.2f, 0.f, -0.8f}, 90.f},
      {"Warehouse/Shredder_Wood", {-17.2f, 0.f, 3.8f}, 90.f},
      {"Warehouse/StorageArea", {12.5f, 0.f, -9.6f}, 0.f},
      {"Warehouse/DispatchBay", {5.8f, 0.f, 9.f}, 0.f},
      {"Warehouse/RestCorner", {-16.8f, 0.f, 11.6f}, 0.f},
      {"Warehouse/RestCorner/Bed", {-18.6f, 0.f, 11.f}, 90.f},
      {"Warehouse/RestCorner/ResetWarHouseSpawnPoint", {-16.f, 0.f, 11.f}, 90.f},
      {"Warehouse/HireDesk", {-10.5f, 0.f, 7.5f}, 90.f},
      {"Warehouse/PalletTrolley", {2.5f, 0.f, 0.5f}, 35.f},
      {"Warehouse/WareHouseSpawnPoint", {-1.5f, 0.f, 9.5f}, -1.f},
      {"Warehouse/View_corner", {-19.3f, 0.f, 14.3f}, -1.f},
      {"Warehouse/View_machines", {-8.f, 0.f, 1.5f}, -1.f},
      {"Warehouse/View_door", {3.f, 0.f, 13.5f}, -1.f},
  };
  const game::WarehouseLayoutResult shipped = game::LoadWarehouseLayout(kShippedPath);
  ASSERT_TRUE(shipped.layout) << shipped.error;
  testing_support::TestWorld world;
  world.Load([&](engine::Scene& s) { game::BuildWarehouse(s, *shipped.layout); });
  for (const Case& c : cases) {
    const engine::SceneObject* o = world.Scene().Find(c.path);
    // Find gives null for an unknown path. The ASSERT prevents the dereference below and also ends
    // the test, leaving the remaining rows unchecked.
    ASSERT_NE(o, nullptr) << c.path;
    EXPECT_NEAR(glm::distance(o->node().Position(), c.position), 0.f, 1e-4f) << c.path;
    if (c.yaw >= 0.f) {
      EXPECT_NEAR(o->node().EulerAngles().y, c.yaw, 1e-3f) << c.path;
    }
  }
}

// Each case changes one field of the shipped file and names the error it must give.
TEST(WarehouseLayoutTest, ABadValueIsRefusedNamingFileFieldAndReason) {
  using json = nlohmann::json;
  struct Case {
    const char* pointer;  // the field changed ("" = the whole document)
    json value;           // null = the field removed
    // Quoted values follow two styles. A list of the wrong length is quoted as written, [1,2],
    // while the out-of-hall position is given as whole numbers and expected back as
    // [30.0,0.0,0.0]. The excerpt of the 500-character text is its opening quote plus 39 letters,
    // 40 characters in all, followed by three dots.
    std::string error;
  } cases[] = {
      {"", json::array(), "warehouse.json: must be an object"},
      {"/laptopDesk", nullptr, "warehouse.json: laptopDesk: missing"},
      {"/laptopDesk/position", "here",
       R"(warehouse.json: laptopDesk.position: must be a list of 3 numbers (got "here"))"},
      {"/laptopDesk/position", json::array({1, 2}),
       "warehouse.json: laptopDesk.position: must be a list of 3 numbers (got [1,2])"},
      {"/warehouseTruck/position/1", "a",
       R"(warehouse.json: warehouseTruck.position[1]: must be a number (got "a"))"},
      {"/storageArea/position/0", 1e300, "warehouse.json: storageArea.position[0]: must be a finite number"},
      {"/hireDesk/position", json::array({30, 0, 0}),
       "warehouse.json: hireDesk.position: outside the hall (x from -20 to 20, y from 0 to 9, z from -15 to "
       "15; got "
       "[30.0,0.0,0.0])"},
      {"/palletTrolley/yaw", 720, "warehouse.json: palletTrolley.yaw: must be from -360 to 360 degrees (got 720)"},
      {"/palletTrolley/yaw", nullptr, "warehouse.json: palletTrolley.yaw: missing"},
      {"/restCorner/bed/yaw", "x", R"(warehouse.json: restCorner.bed.yaw: must be a number (got "x"))"},
      {"/sortingMachine/baskets/2/position", nullptr,
       "warehouse.json: sortingMachine.baskets[2].position: missing"},
      {"/sortingMachine/baskets/3", 5, "warehouse.json: sortingMachine.baskets[3]: must be an object"},
      {"/shredders", json::array({json::object()}),
       "warehouse.json: shredders: must be a list of 4 placements, one per material (got [{}])"},
      {"/views/corner/lookAt", json::array({-19.3, 0, 14.3}),
       "warehouse.json: views.corner.lookAt: must differ from the position"},
      {"/views/door", nullptr, "warehouse.json: views.door: missing"},
      {"/views/balcony", ShippedJson()["views"]["door"],
       "warehouse.json: views.balcony: unknown view (known: corner, machines, door, shredder, storage)"},
      // A long bad value is quoted as a short excerpt only.
      {"/dispatchBay/position", std::string(500, 'x'),
       R"(warehouse.json: dispatchBay.position: must be a list of 3 numbers (got ")" + std::string(39, 'x') +
           "...)"},
  };
  for (const Case& c : cases) {
    json doc = ShippedJson();
    const json::json_pointer at(c.pointer);
    // This test comes first, so a case must not pair the empty pointer with null: the root has no
    // last key, and back() would throw.
    if (c.value.is_null()) {
      doc[at.parent_pointer()].erase(at.back());
    } else if (std::string(c.pointer).empty()) {
      doc = c.value;
    } else {
      // Assigning through a pointer also creates a key that isn't there yet, which is how
      // views.balcony gets into the document.
      doc[at] = c.value;
    }
    const game::WarehouseLayoutResult r = game::ParseWarehouseLayout(doc.dump(), "warehouse.json");
    EXPECT_FALSE(r.layout) << c.pointer;
    EXPECT_EQ(r.error, c.error) << c.pointer;
  }
  // rfind with start 0 returns 0 exactly when the text begins with the prefix. The rest of the
  // message is left open here.
  EXPECT_EQ(game::ParseWarehouseLayout("{", "warehouse.json").error.rfind("warehouse.json: not valid JSON", 0), 0u);
  EXPECT_EQ(game::LoadWarehouseLayout("/nonexistent/warehouse.json").error,
            "/nonexistent/warehouse.json: cannot be read");
}

}  // namespace
