#pragma once
// Delivery: the shared panel that counts down a bought machine's delivery ("02:00") and offers
// its two skips, a rewarded advertisement and energy. The skips' listeners are the game
// manager's (bound once, at its start); this panel binds none of its own.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class Delivery : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::SceneObject> energyIndication;
  engine::Ref<engine::Button> rewardBtn;
  engine::Ref<engine::Button> energyBtn;

  void Start() override;
  // The energy hint shows while the tutorial runs.
  void OnEnable() override;
  // Whole seconds left (the fraction is dropped), as minutes and seconds.
  void SetTimerText(float seconds);
  // "{0:D2}:{1:D2}": minutes within the hour and seconds; whole hours are not shown.
  static std::string FormatTime(int64_t totalSeconds);

  const char* TypeName() const override { return "Delivery"; }
};
