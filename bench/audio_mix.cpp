// Cost of mixing: one 1024-frame stereo block (21 ms of audio at 48 kHz) with N voices
// playing resampled one-shots and loops. The audio thread must stay far below 21 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "engine/audio/voice_mixer.h"
#include "game/scenes/content.h"

static void BM_MixBlock(benchmark::State& state) {
  game::RegisterContent();
  engine::VoiceMixer mixer(48000);
  const auto names = engine::Synth::SoundNames();
  auto clip = engine::SoundBank::Get("Truck");
  clip->Make();  // the mixer skips a clip still being made
  for (int i = 0; i < state.range(0); ++i) {
    engine::VoiceMixer::Params p;
    p.loop = true;
    p.pitch = 0.8f + 0.01f * static_cast<float>(i);
    mixer.Start(clip, p);
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * state.range(0));
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(16)->Arg(64);

static void BM_SynthesiseMetalPick(benchmark::State& state) {
  game::RegisterContent();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Synth::Generate("MetalPick"));
}
BENCHMARK(BM_SynthesiseMetalPick);

BENCHMARK_MAIN();
