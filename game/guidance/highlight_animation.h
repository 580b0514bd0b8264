#pragma once
// HighlightAnimation: a breathing pulse of its object's scale, from the start and for ever;
// it can also post a notification from a designer-bound control event.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

class HighlightAnimation : public engine::Behaviour {
 public:
  engine::Vec3 targetScale{1.1f};
  float highlightSpeed = 0.5f;  // seconds per half-pulse
  engine::Ease easeType = engine::Ease::InOutSine;

  static constexpr float kNotificationSeconds = 3.f;

  void Start() override { Highlight(); }
  void Highlight();
  void ShowNotification(const std::string& notification);
  const char* TypeName() const override { return "HighlightAnimation"; }
};
