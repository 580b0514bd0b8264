#pragma once
// LocalAdNetwork: the ad network that fills requests on this machine. Each load waits the
// configured latency and then fills with the configured probability, drawn from its own
// seeded generator (so a run is reproducible); tests can also script the next outcomes.
// Settings (read at each request): "ads.fill_rate" (0..1, default 1), "ads.load_latency"
// (seconds, default 1.5).
#include <cstdint>
#include <deque>

#include "engine/services/ad_types.h"

namespace engine::ads {

struct LoadOutcome {
  bool filled = true;
  ErrorCode error = ErrorCode::NoFill;  // when not filled
  float latency = -1.f;                 // seconds; negative: the configured latency
};

class LocalAdNetwork {
 public:
  static constexpr const char* kName = "LocalNetwork";
  explicit LocalAdNetwork(uint64_t seed = 0) : state_(seed ^ 0x5eedad5ull) {}

  void Seed(uint64_t seed) { state_ = seed ^ 0x5eedad5ull; }
  // Outcomes for the next loads, in order, before random ones resume.
  void Script(LoadOutcome outcome) { script_.push_back(outcome); }
  void ClearScript() { script_.clear(); }

  LoadOutcome NextLoad();
  // Revenue of one impression in USD.
  static double Revenue(AdFormat format);
  static float FillRate();
  static float LoadLatency();

 private:
  double NextUniform();
  uint64_t state_;
  std::deque<LoadOutcome> script_;
};

}  // namespace engine::ads
