#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/text/format.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

// Shows its slider's value; read every frame, so it is right however the value was set.
class SliderValueLabel : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> text;
  int decimals = 0;
  void LateUpdate() override {
    engine::Slider* sl = slider.Get();
    engine::Text* t = text.Get();
    if (!sl || !t) return;
    std::string v = engine::FormatFixed(sl->Value(), decimals);
    if (t->GetText() != v) t->SetText(std::move(v));
  }
  const char* TypeName() const override { return "SliderValueLabel"; }
};

}  // namespace game
