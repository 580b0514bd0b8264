#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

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

TEST(NavAgent, ANewDestinationIsNotReachedBeforeItIsWalked) {
  Yard y;
  ASSERT_TRUE(y.agent->SetDestination({6.f, 0.f, 6.f}));
  int frames = 0;
  while (!y.agent->HasReached() && frames++ < 60 * 15) y.engine.Step(1);
  ASSERT_TRUE(y.agent->HasReached());
  // The crowd still holds the finished path's corners until it plans the new one.
  ASSERT_TRUE(y.agent->SetDestination({-6.f, 0.f, 6.f}));
  EXPECT_FALSE(y.agent->HasReached());
  EXPECT_NEAR(y.agent->RemainingDistance(), 12.f, 0.5f);
}

TEST(NavAgent, WalkersSteerRoundAnAgentThatFollowsItsNode) {
  auto widest = [](bool standerInTheWay) {
    Engine engine;
    NavAgent* walker = nullptr;
    SceneObject* stander = nullptr;
    engine.Scenes().Register("T", [&](Scene& s) {
      Block(s, "Floor", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
      SceneObject* w = s.CreateObject("Walker");
      w->node().SetPosition({6.f, 0.f, 6.f});
      walker = w->AddComponent<NavAgent>();
      stander = s.CreateObject("Stander");
      stander->node().SetPosition(standerInTheWay ? Vec3(6.f, 0.f, 0.f) : Vec3(-8.f, 0.f, -8.f));
      stander->AddComponent<NavAgent>()->followNode = true;
    });
    engine.Scenes().Load("T");
    EXPECT_TRUE(walker->SetDestination({6.f, 0.f, -6.f}));
    float widest = 0.f;
    for (int frames = 0; !walker->HasReached() && frames < 60 * 15; ++frames) {
      engine.Step(1);
      widest = std::max(widest, std::fabs(walker->node().Position().x - 6.f));
    }
    EXPECT_TRUE(walker->HasReached());
    // Nobody walks the stander: it stays where its node is.
    EXPECT_NEAR(stander->node().Position().x, standerInTheWay ? 6.f : -8.f, 1e-4f);
    return widest;
  };
  EXPECT_LT(widest(false), 0.1f);
  EXPECT_GT(widest(true), 0.5f) << "walked through the agent standing in its way";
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

// The mesh bakes while the first frames run and is put in place when first asked for; what it
// answers is what a build at the load gave, however late the asking.
TEST(NavMesh, AMeshAskedForLateIsTheOneTheLoadSaw) {
  struct Run {
    Engine engine;
    SceneObject* wall = nullptr;
    Run() {
      engine.Scenes().Register("T", [&](Scene& s) {
        Block(s, "Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
        wall = Block(s, "Wall", {0.f, 1.f, -3.f}, {6.f, 2.f, 1.f});
      });
      NavMesh::Get();  // there at the load, as when the scene has agents
      engine.Scenes().Load("T");
    }
  };
  std::vector<Vec3> early, late;
  int earlyPolygons = 0;
  {
    Run r;
    earlyPolygons = NavMesh::Get().PolygonCount();
    ASSERT_TRUE(NavMesh::Get().CalculatePath({0.f, 0.f, 0.f}, {0.f, 0.f, -6.f}, early));
  }
  Run r;
  r.wall->node().SetPosition({15.f, 1.f, 15.f});  // moved before anyone asked
  r.engine.Step(1);
  NavMesh& nav = NavMesh::Get();
  EXPECT_EQ(nav.PolygonCount(), earlyPolygons);
  ASSERT_TRUE(nav.CalculatePath({0.f, 0.f, 0.f}, {0.f, 0.f, -6.f}, late));
  ASSERT_EQ(late.size(), early.size());
  for (size_t i = 0; i < late.size(); ++i) EXPECT_EQ(late[i], early[i]) << "corner " << i;
  // The move is taken in by the update, as for any geometry that changed after the build.
  EXPECT_GT(nav.Update(), 0);
  ASSERT_TRUE(nav.CalculatePath({0.f, 0.f, 0.f}, {0.f, 0.f, -6.f}, late));
  EXPECT_EQ(late.size(), 2u);  // straight through where the wall stood
}

// A scene left while its mesh still bakes: the next scene's mesh is its own.
TEST(NavMesh, ASceneLeftWhileItsMeshBakesLeavesNothingBehind) {
  Engine engine;
  engine.Scenes().Register("Wide", [](Scene& s) { Block(s, "Floor", {0.f, -0.5f, 0.f}, {120.f, 1.f, 120.f}); });
  engine.Scenes().Register("Small", [](Scene& s) { Block(s, "Floor", {100.f, -0.5f, 100.f}, {10.f, 1.f, 10.f}); });
  NavMesh::Get();
  engine.Scenes().Load("Wide");
  engine.Scenes().Load("Small");
  engine.Step(1);
  NavMesh& nav = NavMesh::Get();
  Vec3 p;
  EXPECT_TRUE(nav.SamplePosition({100.f, 0.f, 100.f}, 0.5f, p));
  EXPECT_FALSE(nav.SamplePosition({0.f, 0.f, 0.f}, 0.5f, p));  // the wide floor is gone
}

namespace {

namespace fs = std::filesystem;

// A run of a small yard with a data directory: its mesh goes through the cache file there.
struct CachedYard {
  Engine engine;
  explicit CachedYard(const fs::path& dir, float wallX = 0.f) : engine(Config(dir)) {
    engine.Scenes().Register("Yard", [wallX](Scene& s) {
      Block(s, "Floor", {0.f, -0.5f, 0.f}, {30.f, 1.f, 30.f});
      Block(s, "Wall", {wallX, 1.f, -3.f}, {6.f, 2.f, 1.f});
    });
    NavMesh::Get();
    engine.Scenes().Load("Yard");
  }
  static EngineConfig Config(const fs::path& dir) {
    EngineConfig c;
    c.dataDir = dir.string();
    return c;
  }
  std::vector<Vec3> Route() {
    std::vector<Vec3> corners;
    NavMesh::Get().CalculatePath({0.f, 0.f, 0.f}, {0.f, 0.f, -6.f}, corners);
    return corners;
  }
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

// A later run over the same geometry takes the baked tiles from the data directory, and they
// are the ones a bake gives; a file that is stale or damaged is baked afresh and replaced.
TEST(NavMeshCache, IsUsedOnlyWhenItMatchesWhatTheBakeWouldRead) {
  const fs::path dir = fs::temp_directory_path() / ("sortyard_navcache_" + std::to_string(::getpid()));
  const fs::path file = dir / "navmesh-Yard.cache";
  struct Case {
    const char* name;
    std::function<void()> spoil;  // done to the cache of the wall at x = 0
    float wallX;                  // the geometry of the run that meets it
    bool used;
    bool replaced = true;  // a good file is there afterwards
  };
  const std::vector<Case> cases = {
      {"untouched", [] {}, 0.f, true},
      {"the geometry moved", [] {}, 4.f, false},
      {"one byte flipped",
       [&] {
         std::string b = Read(file);
         b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x40);
         Write(file, b);
       },
       0.f, false},
      {"cut short", [&] { Write(file, Read(file).substr(0, 100)); }, 0.f, false},
      {"empty", [&] { Write(file, ""); }, 0.f, false},
      {"another file", [&] { Write(file, std::string(4096, 'x')); }, 0.f, false},
      {"a directory in its place",
       [&] {
         fs::remove(file);
         fs::create_directory(file);
       },
       0.f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<Vec3> baked;
    {
      CachedYard first(dir);
      EXPECT_FALSE(NavMesh::Get().BuiltFromCache());
      baked = first.Route();
    }
    ASSERT_TRUE(fs::exists(file));
    c.spoil();
    std::vector<Vec3> fresh;
    {
      CachedYard fromScratch(fs::path(dir) / "none", c.wallX);  // the same geometry, no cache
      fresh = fromScratch.Route();
    }
    {
      CachedYard again(dir, c.wallX);
      EXPECT_EQ(NavMesh::Get().BuiltFromCache(), c.used);
      EXPECT_EQ(again.Route(), fresh);
    }
    if (c.wallX == 0.f) {
      EXPECT_EQ(fresh, baked);
    }
    // Whatever was there, the file now serves the next run (where it can be written).
    CachedYard next(dir, c.wallX);
    EXPECT_EQ(NavMesh::Get().BuiltFromCache(), c.replaced);
    EXPECT_EQ(next.Route(), fresh);
  }
  fs::remove_all(dir);
}

// An agent there at the load joins the crowd where it stood then, however late the mesh is put
// in place: a node moved meanwhile (not warped) is walked back as with a mesh built at the load.
TEST(NavMesh, AgentsJoinTheCrowdAsTheyStoodAtTheLoad) {
  std::vector<Vec3> seen;
  for (const bool askAtOnce : {true, false}) {
    Yard y;
    if (askAtOnce) NavMesh::Get().IsBuilt();
    y.agent->node().SetPosition({4.f, 0.f, 4.f});
    y.engine.Step(10);
    EXPECT_TRUE(y.agent->IsOnNavMesh());
    seen.push_back(y.agent->node().Position());
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_LT(glm::length(seen[1]), 1.f);  // back where the crowd had it
}
