// The parts of FunctionTimer that touch the UI's slider and image.
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/core/function_timer.h"

// With countdown the slider starts full and follows timer down; without it, it starts at 0 and
// follows _currentTime up. A null slider gives a timer without a display.
FunctionTimer::Ptr FunctionTimer::CreateCountdownWithSlider(float duration, std::optional<std::string> name,
                                                            engine::Slider* slider, bool countdown) {
  auto t = Create(duration, std::move(name));
  t->_countdown = countdown;
  if (slider) {
    t->_slider = slider;
    // The slider's scale is in seconds, so UpdateDisplay can pass times on unscaled.
    slider->maxValue = duration;
    slider->SetValue(countdown ? duration : 0.f);
  }
  return t;
}

FunctionTimer::Ptr FunctionTimer::CreateCountdownWithImageFill(float duration, std::optional<std::string> name,
                                                               engine::Image* image) {
  // _countdown stays false, so this timer counts up and the fill grows from 0 to 1.
  auto t = Create(duration, std::move(name));
  if (image) {
    t->_imageFill = image;
    if (image->fillMethod == engine::FillMethod::None) image->fillMethod = engine::FillMethod::Horizontal;
    image->SetFillAmount(0.f);
  }
  return t;
}

void FunctionTimer::ShowDisplay(bool show) {
  // The slider if there is one, otherwise the image.
  if (engine::Slider* s = _slider.Get()) {
    s->Owner().SetActive(show);
  } else if (engine::Image* i = _imageFill.Get()) {
    i->Owner().SetActive(show);
  }
}

void FunctionTimer::UpdateDisplay() {
  if (engine::Slider* s = _slider.Get()) {
    s->SetValue(_countdown ? timer : _currentTime);
  } else if (!_countdown) {
    // The share of time passed: 1.5 seconds into a 6 second timer gives 0.25. A duration of zero
    // shows as full instead of dividing by zero.
    if (engine::Image* i = _imageFill.Get()) i->fillAmount = timer > 0.f ? _currentTime / timer : 1.f;
  }
}

void FunctionTimer::HideImage() {
  if (engine::Image* i = _imageFill.Get()) i->Owner().SetActive(false);
}
