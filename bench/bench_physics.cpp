// Physics step cost: a stress scene of 300 awake boxes (stacks that never sleep) plus an
// optional 2,000 sleeping boxes, stepped through the engine (Engine::Frame with one 0.02 s
// physics step per frame: FixedUpdate dispatch, node sync, Bullet, write-back, contact diff)
// and as the same bodies in a bare Bullet world with the same settings.
// BM_EngineStep/<sleeping>/<mode>: mode 0 is the whole engine frame, mode 1 steps only the
// engine's Bullet world (to separate Bullet's own cost from the engine's).
// At the end it prints the engine/raw ratio and what the sleeping bodies add.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr int kAwake = 300;  // 100 stacks of 3
constexpr float kBox = 1.f;

engine::Vec3 AwakePosition(int i) {
  const int stack = i / 3, level = i % 3;
  return {static_cast<float>(stack % 10) * 1.5f - 7.f, 0.5f + static_cast<float>(level) * kBox,
          static_cast<float>(stack / 10) * 1.5f - 7.f};
}

engine::Vec3 SleepingPosition(int i) {
  return {static_cast<float>(i % 45) * 2.f + 20.f, 0.5f, static_cast<float>(i / 45) * 2.f - 45.f};
}

void BM_EngineStep(benchmark::State& state) {
  const int sleeping = static_cast<int>(state.range(0));
  engine::Log::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.fixedFrameTime = 0.02f;  // exactly one physics step per frame
  engine::Engine e(config);
  std::vector<engine::Rigidbody*> sleepers;
  e.Scenes().Register("Stress", [&](engine::Scene& s) {
    engine::SceneObject* floor = s.CreateObject("Floor");
    floor->node().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({300.f, 1.f, 300.f});
    for (int i = 0; i < kAwake; ++i) {
      engine::SceneObject* o = s.CreateObject("Awake");
      o->node().SetPosition(AwakePosition(i));
      o->AddComponent<engine::BoxCollider>();
      o->AddComponent<engine::Rigidbody>()->SetSleepThreshold(0.f);
    }
    for (int i = 0; i < sleeping; ++i) {
      engine::SceneObject* o = s.CreateObject("Sleeping");
      o->node().SetPosition(SleepingPosition(i));
      o->AddComponent<engine::BoxCollider>();
      sleepers.push_back(o->AddComponent<engine::Rigidbody>());
    }
  });
  e.Scenes().Load("Stress");
  for (auto* rb : sleepers) rb->Sleep();
  e.Step(5);
  if (state.range(1) == 1) {
    // Bullet alone, on the engine's world (no engine work around it).
    btDiscreteDynamicsWorld* w = engine::PhysicsWorld::Get().BulletWorld();
    for (auto _ : state) w->stepSimulation(0.02f, 0, 0.02f);
  } else {
    for (auto _ : state) e.Step(1);
  }
  int asleep = 0;
  for (auto* rb : sleepers) asleep += rb->IsSleeping();
  state.counters["bodies"] = kAwake + sleeping;
  state.counters["asleep"] = asleep;
}
BENCHMARK(BM_EngineStep)
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({0, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond);

struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(150.f, 0.5f, 150.f)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawWorld(int sleeping, bool forceUpdateAllAabbs) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(forceUpdateAllAabbs);
    Add(0.f, &floorShape, btVector3(0, -0.5f, 0));
    for (int i = 0; i < kAwake; ++i) {
      const engine::Vec3 p = AwakePosition(i);
      Add(1.f, &boxShape, btVector3(p.x, p.y, p.z))->setSleepingThresholds(0.f, 0.f);
    }
    for (int i = 0; i < sleeping; ++i) {
      const engine::Vec3 p = SleepingPosition(i);
      btRigidBody* b = Add(1.f, &boxShape, btVector3(p.x, p.y, p.z));
      b->setSleepingThresholds(0.5f, 0.625f);
      b->setActivationState(ISLAND_SLEEPING);
    }
  }
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  btRigidBody* Add(float mass, btCollisionShape* shape, const btVector3& pos) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(pos);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
};

void RawStep(benchmark::State& state, bool forceUpdateAllAabbs) {
  const int sleeping = static_cast<int>(state.range(0));
  RawWorld w(sleeping, forceUpdateAllAabbs);
  for (int i = 0; i < 5; ++i) w.world.stepSimulation(0.02f, 0, 0.02f);
  for (auto _ : state) w.world.stepSimulation(0.02f, 0, 0.02f);
  state.counters["bodies"] = kAwake + sleeping;
}

// Same world settings as the engine's.
void BM_RawBulletStep(benchmark::State& state) {
  RawStep(state, false);
}
BENCHMARK(BM_RawBulletStep)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Bullet's default refreshes every bound each step, sleeping or not (for reference).
void BM_RawBulletDefaultAabbs(benchmark::State& state) {
  RawStep(state, true);
}
BENCHMARK(BM_RawBulletDefaultAabbs)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Keeps the per-iteration times to print the ratios after the console table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With --benchmark_repetitions the median stands for the run (machine noise).
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !medians.count(r.run_name.str())) {
        times[r.run_name.str()] = r.GetAdjustedRealTime();
      } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[r.run_name.str()] = r.GetAdjustedRealTime();
        medians.insert(r.run_name.str());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  auto get = [&](const char* name) {
    auto it = t.find(name);
    return it == t.end() ? 0.0 : it->second;
  };
  const double e0 = get("BM_EngineStep/0/0"), e1 = get("BM_EngineStep/2000/0");
  const double b0 = get("BM_EngineStep/0/1"), b1 = get("BM_EngineStep/2000/1");
  const double r0 = get("BM_RawBulletStep/0"), r1 = get("BM_RawBulletStep/2000");
  if (e0 > 0 && r0 > 0) std::printf("engine/raw, 300 awake:              %.3fx (target <= 1.10x)\n", e0 / r0);
  if (e1 > 0 && r1 > 0) std::printf("engine/raw, 300 awake + 2000 asleep: %.3fx\n", e1 / r1);
  if (e0 > 0 && e1 > 0) {
    std::printf("2000 sleeping bodies add (engine):   %+.1f%% (target <= 10%%)\n", (e1 / e0 - 1.0) * 100.0);
  }
  if (r0 > 0 && r1 > 0)
    std::printf("2000 sleeping bodies add (raw):      %+.1f%%\n", (r1 / r0 - 1.0) * 100.0);
  if (b0 > 0 && b1 > 0) {
    std::printf("2000 sleeping bodies add (Bullet alone in the engine's world): %+.1f%%\n",
                (b1 / b0 - 1.0) * 100.0);
  }
  benchmark::Shutdown();
  return 0;
}
