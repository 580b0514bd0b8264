// A headless Gameplay frame at a client site with a deal's trash lying in the yard: the deal
// is bought, the trip made, then the pile is left to settle (`settle` seconds of game time)
// before frames are timed. BM_SiteFrameTrash/<items>/<settle>: settle 0 times the frames
// right after arrival (the trash still falling), 30 once it has come to rest.
// Counters: how many bodies are asleep (parked) while timed.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/settings/settings.h"
#include "game/flow/game_manager.h"
#include "game/flow/truck_type.h"
#include "game/market/deal.h"
#include "game/scenes/scenes.h"

namespace {

void BM_SiteFrameTrash(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const int items = static_cast<int>(state.range(0));
  engine::EngineConfig config;
  config.inMemorySettings = true;
  engine::Engine e(config);
  game::RegisterScenes(e.Scenes());
  e.Scenes().Load(game::kGameplayScene);
  e.Step(2);
  Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
  if (!gm) {
    state.SkipWithError("no game manager in Gameplay");
    return;
  }
  // Past the fixed first deal of a new game.
  e.GetSettings().SetInt(Quillmoor::GameManager::kIsFirstDealKey, 1);
  const int share = items / 4;
  gm->SetDeal(Quillmoor::Deal::OfCounts(share, share, share, items - 3 * share));
  gm->SitInTruck(Quillmoor::TruckType::WarehouseSide);
  e.RunFor(3.f);  // the fade, the spawn, the fade back
  e.RunFor(static_cast<float>(state.range(1)));
  for (auto _ : state) e.Step(1);
  state.counters["bodies"] = items;
  state.counters["asleep"] = static_cast<double>(engine::PhysicsWorld::Get().ParkedCount());
}
BENCHMARK(BM_SiteFrameTrash)
    ->Args({400, 30})
    ->Args({1000, 0})
    ->Args({1000, 30})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
