/*
 * Plays a timed sequence each time the object is enabled. FadeFlow starts each Fade alongside
 * itself and waits fixed times rather than for the fade to end, so fadeDuration must stay below
 * kBlackSeconds for the reset to happen on a black screen.
 */
#include "game/flow/screen_transition.h"

#include <algorithm>

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/flow/day_night_cycle.h"

void ScreenTransition::Start() {
  engine::CheckRequired(*this, {{"fadeImage", fadeImage}});
}

void ScreenTransition::OnEnable() {
  StartSequence(FadeFlow());
}

engine::Sequence ScreenTransition::FadeFlow() {
  StartSequence(Fade(0.f, 1.f));
  co_await engine::Wait(kBlackSeconds);
  onResetPlayer.Invoke();
  co_await engine::Wait(kResetSeconds);
  StartSequence(Fade(1.f, 0.f));
  co_await engine::Wait(kNewDaySeconds);
  if (DayNightCycle* clock = DayNightCycle::instance.Get()) clock->StartNewDay();
  Owner().SetActive(false);
}

engine::Sequence ScreenTransition::Fade(float startAlpha, float endAlpha) {
  float elapsed = 0.f;
  SetAlpha(startAlpha);
  // A fadeDuration of 0 skips the loop, which avoids dividing by it, and the alpha jumps to
  // endAlpha.
  while (elapsed < fadeDuration) {
    elapsed += engine::Time::DeltaTime();
    // Halfway through a fade from 1 to 0 this gives 1 + (0 - 1) * 0.5 = 0.5; min stops a long last
    // frame from overshooting.
    SetAlpha(startAlpha + (endAlpha - startAlpha) * std::min(1.f, elapsed / fadeDuration));
    co_await engine::NextFrame();
  }
  SetAlpha(endAlpha);
  onTransitionScreenActive.Invoke();
}

void ScreenTransition::SetAlpha(float alpha) {
  if (engine::Image* image = fadeImage.Get()) image->color.w = alpha;
}
