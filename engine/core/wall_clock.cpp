/*
 * Gives UTC seconds from the system clock or, while pinned, from a start value plus the engine's
 * unscaled run time.
 */
#include "engine/core/wall_clock.h"

#include <chrono>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {
namespace {
std::optional<int64_t> g_pinned;
}

int64_t WallClock::SystemUtcSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t WallClock::UtcSeconds() {
  if (!g_pinned) return SystemUtcSeconds();
  Engine* e = Engine::CurrentOrNull();
  const double run = e ? e->Clock().realtime : 0.0;
  // Pinned at 1000, a run of 2.9 s reads 1002; with no engine it stays 1000.
  return *g_pinned + static_cast<int64_t>(std::floor(run));
}

void WallClock::Pin(int64_t start) {
  g_pinned = start;
}

void WallClock::Unpin() {
  g_pinned.reset();
}

std::optional<int64_t> WallClock::PinnedStart() {
  return g_pinned;
}

}  // namespace engine
