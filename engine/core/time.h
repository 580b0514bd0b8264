#pragma once
// Game clock of the running engine. Headless runs advance a fixed frame time, so they are
// deterministic. Inside FixedUpdate, DeltaTime() is the fixed step.
//
// Game time runs at the time scale the game sets, except while something holds it: a hold
// stops game time whatever the scale says, and each holder (a full-screen ad, an outage)
// releases only its own. So independent pauses compose: an ad closing during an outage does
// not start the clock again, and a resume button pressed behind either changes the scale the
// game goes back to, not whether it stands still.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TimeState {
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  double time = 0.0;          // scaled seconds since start
  double realtime = 0.0;      // unscaled seconds since start
  float timeScale = 1.f;          // as the game set it; see Scale()
  std::vector<std::string> holds;  // who holds game time still, in the order they took hold
  float fixedDeltaTime = 0.02f;
  int maxFixedStepsPerFrame = 8;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  double fixedTime = 0.0;
  // Fraction of a fixed step left in the accumulator after this frame's steps (0..1):
  // how far rendering should interpolate from the previous physics pose to the current one.
  float fixedStepAlpha = 0.f;

  // The scale game time advances at this frame: 0 while held.
  float Scale() const { return holds.empty() ? timeScale : 0.f; }
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float Now();                 // scaled game time since start
  static float RealtimeSinceStartup();
  // The scale game time runs at: the one set, or 0 while time is held.
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Stops game time until the same reason releases it. Holding twice for one reason is one
  // hold; releasing a reason that holds nothing does nothing.
  static void Hold(std::string_view reason);
  static void Release(std::string_view reason);
  static bool IsHeld();
  static bool IsHeldBy(std::string_view reason);
  static float FixedDeltaTime();
  static uint64_t FrameCount();
  static TimeState& State();
};

}  // namespace engine
