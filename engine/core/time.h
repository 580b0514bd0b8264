#pragma once
// Game clock of the running engine. Headless runs advance a fixed frame time, so they are
// deterministic. Inside FixedUpdate, DeltaTime() is the fixed step.
#include <cstdint>

namespace engine {

struct TimeState {
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  double time = 0.0;          // scaled seconds since start
  double realtime = 0.0;      // unscaled seconds since start
  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;
  int maxFixedStepsPerFrame = 8;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  double fixedTime = 0.0;
  // Fraction of a fixed step left in the accumulator after this frame's steps (0..1):
  // how far rendering should interpolate from the previous physics pose to the current one.
  float fixedStepAlpha = 0.f;
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float Now();                 // scaled game time since start
  static float RealtimeSinceStartup();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  static uint64_t FrameCount();
  static TimeState& State();
};

}  // namespace engine
