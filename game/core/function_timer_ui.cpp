// The parts of FunctionTimer that touch the UI's slider and image.
#include "game/core/function_timer.h"

FunctionTimer::Ptr FunctionTimer::CreateCountdownWithSlider(float duration, std::optional<std::string> name,
                                                            engine::Slider* slider, bool countdown) {
  auto t = Create(duration, std::move(name));
  (void)slider;
  t->_countdown = countdown;
  return t;
}

FunctionTimer::Ptr FunctionTimer::CreateCountdownWithImageFill(float duration, std::optional<std::string> name,
                                                               engine::Image* image) {
  auto t = Create(duration, std::move(name));
  (void)image;
  return t;
}

void FunctionTimer::ShowDisplay(bool) {}
void FunctionTimer::UpdateDisplay() {}
void FunctionTimer::HideImage() {}
