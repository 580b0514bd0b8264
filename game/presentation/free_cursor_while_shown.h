#pragma once
#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace game {

// The mouse turns the view while playing; an offer on screen needs it to point and click.
class FreeCursorWhileShown : public engine::Behaviour {
 public:
  void Update() override {
    if (engine::Time::TimeScale() > 0.f) engine::Cursor::SetLocked(false);
  }
  void OnDisable() override {
    if (engine::Time::TimeScale() > 0.f) engine::Cursor::SetLocked(true);
  }
  const char* TypeName() const override { return "FreeCursorWhileShown"; }
};

}  // namespace game
