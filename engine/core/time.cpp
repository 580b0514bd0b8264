/*
 * Serves the static clock calls from the current engine's TimeState, or a fallback without one.
 * Holds sit beside the set scale, so a scale set during a hold takes effect after the last
 * release.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {
namespace {
TimeState g_fallback;  // used when no engine runs (plain unit tests of helpers)
TimeState& S() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Clock() : g_fallback;
}
}  // namespace

float Time::DeltaTime() {
  auto& s = S();
  // The scale stops a fixed step but does not stretch it: at 0.5 a 0.02 s step still reads 0.02,
  // at 0 it reads 0.
  return s.inFixedStep ? s.fixedDeltaTime * (s.Scale() > 0.f ? 1.f : 0.f) : s.deltaTime;
}
float Time::UnscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::Now() { return static_cast<float>(S().time); }
float Time::RealtimeSinceStartup() { return static_cast<float>(S().realtime); }
float Time::TimeScale() { return S().Scale(); }
void Time::SetTimeScale(float scale) { S().timeScale = scale < 0.f ? 0.f : scale; }

void Time::Hold(std::string_view reason) {
  if (!IsHeldBy(reason)) S().holds.emplace_back(reason);
}

void Time::Release(std::string_view reason) {
  auto& h = S().holds;
  h.erase(std::remove(h.begin(), h.end(), reason), h.end());
}

bool Time::IsHeld() { return !S().holds.empty(); }

bool Time::IsHeldBy(std::string_view reason) {
  const auto& h = S().holds;
  return std::find(h.begin(), h.end(), reason) != h.end();
}
float Time::FixedDeltaTime() { return S().fixedDeltaTime; }
uint64_t Time::FrameCount() { return S().frameCount; }
TimeState& Time::State() { return S(); }

}  // namespace engine
