#pragma once
// Haptics: short emphasis taps and constant vibrations. They rumble a game controller where
// one is connected (through a RumbleBackend; the SDL one lives in engine/services_sdl) and
// are always recorded in a short log of calls, which is what tests look at.
// Amplitude and frequency are 0..1 (frequency picks between the low, heavy motor and the
// high, light one); NaN counts as 0.
#include <deque>
#include <memory>

#include "engine/core/frame.h"

namespace engine {

class Engine;

class RumbleBackend {
 public:
  virtual ~RumbleBackend() = default;
  virtual bool HasDevice() = 0;
  // Motor strengths 0..1; true when a device rumbled. A zero duration stops.
  virtual bool Rumble(float low, float high, float seconds) = 0;
};

struct HapticCall {
  enum class Kind { Emphasis, Constant, Stop };
  Kind kind;
  float amplitude = 0.f;
  float frequency = 0.f;
  float duration = 0.f;
  bool rumbled = false;  // a device played it
};

class Haptics final : public Subsystem {
 public:
  static constexpr float kEmphasisSeconds = 0.08f;
  static constexpr size_t kMaxLoggedCalls = 256;

  static Haptics& Of(Engine& engine);
  static Haptics& Current();

  void SetBackend(std::unique_ptr<RumbleBackend> backend) { backend_ = std::move(backend); }
  bool IsSupported() const { return backend_ && backend_->HasDevice(); }

  void PlayEmphasis(float amplitude, float frequency);
  void PlayConstant(float amplitude, float frequency, float duration);
  void Stop();

  const std::deque<HapticCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  void Play(HapticCall call);
  std::unique_ptr<RumbleBackend> backend_;
  std::deque<HapticCall> calls_;
};

}  // namespace engine
