#pragma once
// ScreenTransition: the sleep transition on the full-screen transition object. Showing the
// object plays it: fade to black, put the player back in the warehouse, fade back in, and
// 20 s later start the next day (only if it is night) and hide the object again. While it
// is shown a second sleep cannot start it over. The object must start hidden.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Image;
}

class ScreenTransition : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> fadeImage;
  float fadeDuration = 1.f;

  static constexpr float kBlackSeconds = 2.f;    // from the start of the fade to the reset
  static constexpr float kResetSeconds = 1.f;    // from the reset to the fade back in
  static constexpr float kNewDaySeconds = 20.f;  // from the fade back in to the new day

  // Hooks for the game manager: the player goes back to the warehouse while the screen is
  // black; a fade has ended (the transition screen counts as shown).
  engine::Event<> onResetPlayer;
  engine::Event<> onTransitionScreenActive;

  void OnEnable() override;
  // Animates the image's opacity from startAlpha to endAlpha over fadeDuration.
  engine::Sequence Fade(float startAlpha, float endAlpha);

  void Start() override;
  const char* TypeName() const override { return "ScreenTransition"; }

 private:
  engine::Sequence FadeFlow();
  void SetAlpha(float alpha);
};
