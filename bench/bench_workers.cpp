// Walking figures on the navmesh: each one a destination queue over a crowd agent with the
// procedural rig, walking back and forth between two points across an open floor with a few
// obstacles. Arg = walkers: 0 (the empty world's frame), 1 (one walking worker), 50 (a crowd
// of customers). The cost of the walkers is a run's time less the 0 run's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/primitive_colliders.h"
#include "game/workers/agent_target_queue.h"
#include "game/workers/human_animator.h"
#include "game/workers/i_destination.h"
#include "game/workers/worker_template.h"

namespace {

// Sends whoever arrives to the other end.
class TurnPoint : public engine::Behaviour, public IDestination {
 public:
  engine::Ref<engine::SceneObject> other;
  void ExecuteWhenTargetSet(engine::SceneObject*) override {}
  void Execute(engine::SceneObject* agent) override {
    if (auto* q = agent->GetComponent<AgentTargetQueue>()) q->AddTarget(other.Get());
  }
  void CheckOnUpdate(engine::SceneObject*) override {}
  void SetFree(engine::SceneObject*) override {}
  const char* TypeName() const override { return "TurnPoint"; }
};

engine::SceneObject* Block(engine::Scene& s, const engine::Vec3& at, const engine::Vec3& size) {
  engine::SceneObject* o = s.CreateObject("Block");
  o->node().SetPosition(at);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  return o;
}

void BM_WalkingFigures(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.inMemorySettings = true;
  engine::Engine e(config);
  const int walkers = static_cast<int>(state.range(0));
  e.Scenes().Register("Walk", [walkers](engine::Scene& s) {
    Block(s, {0.f, -0.5f, 0.f}, {40.f, 1.f, 30.f});
    for (float x : {-8.f, 0.f, 8.f}) Block(s, {x, 1.f, 0.f}, {3.f, 2.f, 2.f});  // machines in the way
    // One lane per walker across the floor (at most 50), its ends at the far sides.
    std::vector<TurnPoint*> ends;
    for (int i = 0; i < 50; ++i) {
      const float x = -18.4f + 0.75f * static_cast<float>(i);
      for (float z : {-11.f, 11.f}) {
        engine::SceneObject* p = s.CreateObject("End");
        p->node().SetPosition({x, 0.f, z});
        ends.push_back(p->AddComponent<TurnPoint>());
      }
    }
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
      ends[i]->other = &ends[i + 1]->Owner();
      ends[i + 1]->other = &ends[i]->Owner();
    }
    for (int i = 0; i < walkers; ++i) {
      TurnPoint* from = ends[static_cast<size_t>(i % 50) * 2];
      const engine::Vec3 at = from->node().Position();
      game::HumanFigure f = game::BuildHumanFigure(s, nullptr, "Walker", {at, 0.f}, {0.3f, 0.4f, 0.6f, 1.f});
      auto* q = f.root->AddComponent<AgentTargetQueue>();
      f.root->GetComponent<engine::NavAgent>()->isAvailable = true;  // no rest point: keep walking
      q->AddTarget(from->other.Get());
    }
  });
  e.Scenes().Load("Walk");
  e.Step(1);
  e.RunFor(2.f);  // every walker under way
  for (auto _ : state) e.Step(1);
  int moving = 0;
  for (engine::NavAgent* a : e.Scenes().FindObjectsOfType<engine::NavAgent>())
    moving += glm::length(a->Velocity()) > 0.3f;
  state.counters["walking"] = moving;
}
BENCHMARK(BM_WalkingFigures)->Arg(0)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
