#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace game {

// The clock says nothing until it first runs (it waits for the tutorial to end): until then
// its pill stays out of sight rather than showing an empty box.
class ClockPill : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> time;
  engine::Ref<engine::CanvasGroup> group;
  void LateUpdate() override {
    engine::Text* t = time.Get();
    if (engine::CanvasGroup* g = group.Get()) g->alpha = t && !t->GetText().empty() ? 1.f : 0.f;
  }
  const char* TypeName() const override { return "ClockPill"; }
};

}  // namespace game
