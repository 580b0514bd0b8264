#pragma once
// The game's own analytics events: the play button and the start and end of each cleaning
// level. `lvl` counts the level starts this component logged (from 0, not saved); an end
// reports the count of the level it ends. Scenes bind the three operations to their buttons
// and events.
#include "engine/core/component.h"

class AnalyticsEvents : public engine::Behaviour {
 public:
  int lvl = 0;

  // The analytics service records from its first user on (earlier events are kept for it).
  void Awake() override;

  void PlayEvent();      // "play_Btn", "status" = "Play_Button"
  void LvlStartEvent();  // "lvlStart", "status" = lvl after counting this start
  void LvlEndEvent();    // "lvlEnd", "status" = lvl
  const char* TypeName() const override { return "AnalyticsEvents"; }
};

// Starts the install-attribution analytics service when its scene starts.
class AnalyticsInit : public engine::Behaviour {
 public:
  void Awake() override;
  const char* TypeName() const override { return "AnalyticsInit"; }
};
