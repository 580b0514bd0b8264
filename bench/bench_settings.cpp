// Settings store cost for a frame that changes one key.
//  - Frame: main-thread time of SetFloat + Commit (what every frame pays). Target: p99 <= 20 us.
//    "Back to back" commits as fast as possible, so the writer is busy the whole time (worst
//    contention); "paced" leaves 2 ms between frames, so each frame's commit meets a writer that
//    is syncing the previous one, as in a running game.
//  - Save stall: what the main thread pays in a frame that saves (departure, return, a new
//    day, pause): the wallet and a deal's keys, then Save. Goal: p99 <= 0.1 ms. Frames are 2 ms
//    apart, so the writer is usually still syncing the previous save.
//  - Save to durable: from Save returning until the writer has synced it. Goal: <= 50 ms.
//  - Durable: SetFloat + WaitUntilDurable, i.e. until the change is synced to disk.
// Per-call percentiles are reported as counters (microseconds).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = "/tmp/sortyard-bench-settings-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A store with a realistic number of keys already in it; none (and the benchmark marked as
// failed) when it cannot be opened on disk, since an in-memory store would measure nothing.
std::unique_ptr<engine::Settings> OpenFilledStore(benchmark::State& state, const std::string& dir) {
  auto s = engine::Settings::OpenInDirectory(dir);
  if (!s->IsPersistent()) {
    state.SkipWithError("the store could not be opened");
    return nullptr;
  }
  for (int i = 0; i < 200; ++i) s->SetInt("inventory.slot." + std::to_string(i), i);
  s->WaitUntilDurable();
  return s;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

double MicrosSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void FrameCommit(benchmark::State& state, std::chrono::microseconds gap) {
  BenchDir dir;
  auto s = OpenFilledStore(state, dir.Path());
  if (!s) return;
  std::vector<double> micros;
  micros.reserve(1 << 16);
  float value = 0.f;
  for (auto _ : state) {
    auto t0 = Clock::now();
    s->SetFloat("audio.musicVolume", value += 0.25f);
    s->Commit();
    micros.push_back(MicrosSince(t0));
    if (gap.count() > 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(gap);
      state.ResumeTiming();
    }
  }
  ReportPercentiles(state, micros);
  s->WaitUntilDurable();
}

void BM_SettingsFrameCommitBackToBack(benchmark::State& state) {
  FrameCommit(state, std::chrono::microseconds(0));
}
BENCHMARK(BM_SettingsFrameCommitBackToBack);

void BM_SettingsFrameCommitPaced(benchmark::State& state) {
  FrameCommit(state, std::chrono::milliseconds(2));
}
// A fixed count keeps the sleeps bounded (~0.5 s) whatever the minimum time asked for.
BENCHMARK(BM_SettingsFrameCommitPaced)->Iterations(200);

// The keys a purchase changes in one frame.
void SetPurchase(engine::Settings& s, int n) {
  s.SetFloat("Cash", 1000.f - static_cast<float>(n));
  s.SetInt("HasBoughtDeal", n & 1);
  s.SetInt("SavedDealPapers", n % 7);
  s.SetInt("SavedDealMetals", n % 5);
  s.SetInt("SavedDealPlastic", n % 3);
  s.SetInt("SavedDealWoods", n % 11);
}

void BM_SettingsSaveStall(benchmark::State& state) {
  BenchDir dir;
  auto s = OpenFilledStore(state, dir.Path());
  if (!s) return;
  std::vector<double> micros;
  int n = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SetPurchase(*s, ++n);
    benchmark::DoNotOptimize(s->Save());
    micros.push_back(MicrosSince(t0));
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state.ResumeTiming();
  }
  ReportPercentiles(state, micros);
  s->WaitUntilDurable();
}
BENCHMARK(BM_SettingsSaveStall)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_SettingsSaveToDurable(benchmark::State& state) {
  BenchDir dir;
  auto s = OpenFilledStore(state, dir.Path());
  if (!s) return;
  std::vector<double> micros;
  int n = 0;
  for (auto _ : state) {
    SetPurchase(*s, ++n);
    s->Save();
    auto t0 = Clock::now();
    while (!s->IsDurable()) std::this_thread::yield();
    micros.push_back(MicrosSince(t0));
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_SettingsSaveToDurable)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_SettingsSetAndSaveDurable(benchmark::State& state) {
  BenchDir dir;
  auto s = OpenFilledStore(state, dir.Path());
  if (!s) return;
  std::vector<double> micros;
  float value = 0.f;
  for (auto _ : state) {
    auto t0 = Clock::now();
    s->SetFloat("audio.musicVolume", value += 0.25f);
    benchmark::DoNotOptimize(s->WaitUntilDurable());
    micros.push_back(MicrosSince(t0));
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_SettingsSetAndSaveDurable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
