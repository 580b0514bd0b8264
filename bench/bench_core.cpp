// Frame dispatch and tween costs of the engine core.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

namespace {

struct Ticker : engine::Behaviour {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};

// The same work as Ticker, called through a plain virtual interface.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};

constexpr int kBehaviours = 10000;

// One whole engine frame (input, fixed steps, starts, Update, sequences, tweens, late, end)
// over 10,000 updating behaviours.
void BM_EngineFrame10kBehaviours(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine e;
  e.Scenes().Register("B", [](engine::Scene& s) {
    for (int i = 0; i < kBehaviours; ++i) s.CreateObject("o")->AddComponent<Ticker>();
  });
  e.Scenes().Load("B");
  e.Step(2);
  e.Clock().fixedDeltaTime = 0.f;  // no fixed steps: measure the Update path
  for (auto _ : state) e.Step(1);
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_EngineFrame10kBehaviours)->Unit(benchmark::kMicrosecond);

// The baseline: a plain loop of virtual calls over the very same component objects.
void BM_PlainVirtualLoopSameObjects10k(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine e;
  e.Scenes().Register("B", [](engine::Scene& s) {
    for (int i = 0; i < kBehaviours; ++i) s.CreateObject("o")->AddComponent<Ticker>();
  });
  e.Scenes().Load("B");
  std::vector<engine::Component*> comps;
  for (auto* o : e.Scenes().Active().Objects()) comps.push_back(o->GetComponent<Ticker>());
  for (auto _ : state) {
    for (engine::Component* c : comps) c->Update();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainVirtualLoopSameObjects10k)->Unit(benchmark::kMicrosecond);

// For reference: compact objects allocated back to back.
void BM_PlainVirtualLoopCompact10k(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objs;
  for (int i = 0; i < kBehaviours; ++i) objs.push_back(std::make_unique<PlainTicker>());
  for (auto _ : state) {
    for (auto& o : objs) o->Update();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainVirtualLoopCompact10k)->Unit(benchmark::kMicrosecond);

void BM_Tweens1000PerFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine e;
  e.Scenes().Register("B", [](engine::Scene&) {});
  e.Scenes().Load("B");
  std::vector<engine::SceneObject*> objs;
  for (int i = 0; i < 1000; ++i) {
    auto* o = e.Scenes().Active().CreateObject("t");
    engine::tw::Move(*o, {10, 0, 0}, 5.f).SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (auto _ : state) e.Tweens().Advance(1.f / 60.f, 1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tweens1000PerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
