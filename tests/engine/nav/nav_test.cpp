#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/primitive_colliders.h"
#include "support/physics_blocks.h"

using namespace engine;

namespace {

using testing_support::Block;

struct Yard {
  Engine engine;
  NavAgent* agent = nullptr;
  Yard() {
    engine.Scenes().Register("T", [&](Scene& s) {
      Block(s, "Floor", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
      Block(s, "Wall", {0.f, 1.f, -3.f}, {6.f, 2.f, 1.f});  // between the start and the goal
      SceneObject* worker = s.CreateObject("Worker");
      agent = worker->AddComponent<NavAgent>();
    });
    engine.Scenes().Load("T");
  }
};

}  // namespace

TEST(NavMesh, IsBuiltFromStaticCollidersAtSceneLoad) {
  Yard y;
  NavMesh& nav = NavMesh::Get();
  ASSERT_TRUE(nav.IsBuilt());
  EXPECT_GT(nav.PolygonCount(), 0);
  EXPECT_TRUE(y.agent->IsOnNavMesh());
  Vec3 p;
  ASSERT_TRUE(nav.SamplePosition({5.f, 0.3f, 5.f}, 1.f, p));
  EXPECT_NEAR(p.y, 0.f, 0.15f);
  // The wall's footprint (plus the agent radius) is not walkable floor.
  EXPECT_FALSE(nav.SamplePosition({0.f, 0.f, -3.f}, 0.3f, p)) << p.x << " " << p.y << " " << p.z;
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.CalculatePath({0.f, 0.f, 0.f}, {0.f, 0.f, -6.f}, corners));
  EXPECT_GE(corners.size(), 3u);  // has to turn around the wall
}

TEST(NavAgent, ReachesAPointBehindAnObstacle) {
  Yard y;
  ASSERT_TRUE(y.agent->SetDestination({0.f, 0.f, -6.f}));
  EXPECT_FALSE(y.agent->HasReached());
  float widest = 0.f;
  int frames = 0;
  while (!y.agent->HasReached() && frames < 60 * 15) {
    y.engine.Step(1);
    widest = std::max(widest, std::fabs(y.agent->node().Position().x));
    ++frames;
  }
  ASSERT_TRUE(y.agent->HasReached());
  const Vec3 p = y.agent->node().Position();
  EXPECT_NEAR(p.x, 0.f, 0.2f);
  EXPECT_NEAR(p.z, -6.f, 0.2f);
  EXPECT_GT(widest, 3.f);  // went around the 6 m wide wall
  EXPECT_LE(y.agent->RemainingDistance(), y.agent->stoppingDistance + 1e-3f);
  // It stays there.
  y.engine.Step(30);
  EXPECT_NEAR(y.agent->node().Position().z, -6.f, 0.2f);
  EXPECT_TRUE(y.agent->isAvailable);
}

TEST(NavAgent, StoppedAgentsStayAndMaxSpeedLimitsTravel) {
  Yard y;
  y.agent->SetMaxSpeed(1.f);
  ASSERT_TRUE(y.agent->SetDestination({8.f, 0.f, 0.f}));
  y.engine.RunFor(1.f);
  const Vec3 after1s = y.agent->node().Position();
  EXPECT_GT(after1s.x, 0.5f);
  EXPECT_LT(after1s.x, 1.05f);
  y.agent->SetStopped(true);
  y.engine.RunFor(1.f);
  EXPECT_NEAR(y.agent->node().Position().x, after1s.x, 0.15f);  // decelerates, then holds
  const float held = y.agent->node().Position().x;
  y.engine.RunFor(0.5f);
  EXPECT_EQ(y.agent->node().Position().x, held);
  y.agent->SetStopped(false);
  y.engine.RunFor(1.f);
  EXPECT_GT(y.agent->node().Position().x, held + 0.5f);
}

TEST(NavAgent, RefusesDestinationsOffTheMesh) {
  Yard y;
  LogCapture log;
  EXPECT_FALSE(y.agent->SetDestination({100.f, 0.f, 100.f}));
  EXPECT_FALSE(y.agent->SetDestination({std::nanf(""), 0.f, 0.f}));
  EXPECT_FALSE(y.agent->HasDestination());
  EXPECT_TRUE(log.ContainsSubstring("NavAgent on 'Worker'"));
}

// A moved obstacle is patched into the tiles it left and entered; the rest stay as built.
TEST(NavMesh, UpdateRebuildsOnlyTheTilesWhoseGeometryChanged) {
  Engine engine;
  SceneObject* wall = nullptr;
  engine.Scenes().Register("T", [&](Scene& s) {
    Block(s, "Floor", {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f});
    wall = Block(s, "Wall", {5.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
  });
  engine.Scenes().Load("T");
  NavMesh& nav = NavMesh::Get();
  ASSERT_TRUE(nav.IsBuilt());
  EXPECT_EQ(nav.Update(), 0);  // nothing moved
  Vec3 p;
  EXPECT_FALSE(nav.SamplePosition({5.f, 0.f, 5.f}, 0.3f, p));
  EXPECT_TRUE(nav.SamplePosition({-20.f, 0.f, -20.f}, 0.3f, p));

  wall->node().SetPosition({-20.f, 1.f, -20.f});
  engine.Step(1);
  const int rebuilt = nav.Update();
  EXPECT_GT(rebuilt, 0);
  EXPECT_LE(rebuilt, 8);  // the floor spans 36 tiles; the wall left one or two and entered others
  EXPECT_TRUE(nav.SamplePosition({5.f, 0.f, 5.f}, 0.3f, p));
  EXPECT_NEAR(p.y, 0.f, 0.15f);
  EXPECT_FALSE(nav.SamplePosition({-20.f, 0.f, -20.f}, 0.3f, p));
  std::vector<Vec3> corners;
  EXPECT_TRUE(nav.CalculatePath({-25.f, 0.f, 25.f}, {25.f, 0.f, -25.f}, corners));  // across tiles
  EXPECT_EQ(nav.Update(), 0);
}
