/*
 * Turns haptic requests into motor strengths for a rumble backend and keeps a record of them. The
 * public play and stop calls bring their arguments into range and build a HapticCall; they all end
 * in Play, which drives the backend when a device is present and logs the call either way.
 */
#include "engine/services/haptics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {
namespace {
// std::clamp would let NaN through, hence the test first; infinity also becomes 0, not 1.
float Unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
}  // namespace

Haptics& Haptics::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<Haptics>()) return *s;
  return *engine.AddSubsystem(std::make_unique<Haptics>());
}
Haptics& Haptics::Current() {
  return Of(Engine::Current());
}

void Haptics::PlayEmphasis(float amplitude, float frequency) {
  Play({HapticCall::Kind::Emphasis, Unit(amplitude), Unit(frequency), kEmphasisSeconds});
}

void Haptics::PlayConstant(float amplitude, float frequency, float duration) {
  const float d = std::isfinite(duration) ? std::clamp(duration, 0.f, 30.f) : 0.f;
  Play({HapticCall::Kind::Constant, Unit(amplitude), Unit(frequency), d});
}

void Haptics::Stop() {
  Play({HapticCall::Kind::Stop, 0.f, 0.f, 0.f});
}

void Haptics::Play(HapticCall call) {
  if (backend_ && backend_->HasDevice()) {
    // Low frequencies go to the heavy motor, high ones to the light motor.
    const float low = call.amplitude * (1.f - call.frequency);
    // Amplitude 0.8 at frequency 0.25 gives low 0.6 and high 0.2.
    const float high = call.amplitude * call.frequency;
    call.rumbled = backend_->Rumble(low, high, call.duration);
  }
  calls_.push_back(call);
  if (calls_.size() > kMaxLoggedCalls) calls_.pop_front();
}

}  // namespace engine
