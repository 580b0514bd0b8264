/*
 * Collects per-frame timings after a warm-up and condenses them into one line with the median and
 * 99th percentile of each figure.
 */
#include "engine/platform/frame_stats.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

// The value at quantile q (nearest rank) of `v`, which it sorts.
double Quantile(std::vector<double>& v, double q) {
  // `v` must not be empty, or `size() - 1` wraps around. With 100 values, 0.5 picks index 50 and
  // 0.99 index 99; the cap matters when q is 1.
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

}  // namespace

void FrameStats::Add(const Sample& s) {
  // With a warm-up of 60, the first 60 calls are discarded and the 61st is stored.
  if (seen_++ < warmup_) return;
  samples_.push_back(s);
}

std::string FrameStats::Summary() const {
  if (samples_.empty()) return {};
  std::string out = "frames " + std::to_string(samples_.size());
  const struct {
    const char* name;
    double Sample::* field;
  } figures[] = {{"wall", &Sample::wallMs},
                 {"game logic", &Sample::logicMs},
                 {"rendering", &Sample::renderMs},
                 {"all threads CPU", &Sample::processCpuMs}};
  for (const auto& f : figures) {
    std::vector<double> v;
    v.reserve(samples_.size());
    for (const Sample& s : samples_) v.push_back(s.*f.field);
    char buf[96];
    const double p50 = Quantile(v, 0.5), p99 = Quantile(v, 0.99);
    std::snprintf(buf, sizeof buf, "; %s ms p50 %.3f p99 %.3f", f.name, p50, p99);
    out += buf;
  }
  return out;
}

}  // namespace engine
