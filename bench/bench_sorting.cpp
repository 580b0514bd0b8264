// The hall's frame with a sorting run going: five items on the belt (the machine's limit),
// the spawn sequence waiting, the belt area queried every frame. Arg 0 is the same hall idle.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/items/inventory.h"
#include "game/processing/sorting_machine.h"
#include "game/scenes/scenes.h"

namespace {

void BM_HallFrameSorting(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.inMemorySettings = true;
  engine::Engine e(config);
  game::RegisterScenes(e.Scenes());
  e.Scenes().Load(game::kGameplayScene);
  e.Step(1);
  engine::SceneObject* intake = e.Scenes().Active().Find("Warehouse/SortingMachine/Hopper/Intake");
  auto* machine = intake ? intake->GetComponent<Quillmoor::SortingMachine>() : nullptr;
  if (!machine) {
    state.SkipWithError("no sorting machine in the hall");
    return;
  }
  if (state.range(0) == 1) {
    for (auto t : {Quillmoor::InventoryItemType::Metal, Quillmoor::InventoryItemType::Plastic,
                   Quillmoor::InventoryItemType::Paper, Quillmoor::InventoryItemType::Wood})
      machine->inventory->AddItem(t, 100);
    machine->spawnDelay = 0.1f;
    machine->StartSorting();
    e.RunFor(3.f);  // the belt fills up to its limit and stays full
  }
  for (auto _ : state) e.Step(1);
  state.counters["onBelt"] = static_cast<double>(machine->GetTrashableItems().size());
}
BENCHMARK(BM_HallFrameSorting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
