#include "engine/core/time.h"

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
  return s.inFixedStep ? s.fixedDeltaTime * (s.timeScale > 0.f ? 1.f : 0.f) : s.deltaTime;
}
float Time::UnscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::Now() { return static_cast<float>(S().time); }
float Time::RealtimeSinceStartup() { return static_cast<float>(S().realtime); }
float Time::TimeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = scale < 0.f ? 0.f : scale; }
float Time::FixedDeltaTime() { return S().fixedDeltaTime; }
uint64_t Time::FrameCount() { return S().frameCount; }
TimeState& Time::State() { return S(); }

}  // namespace engine
