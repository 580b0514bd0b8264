/*
 * Passes the game's button and level events straight to the analytics service; `lvl` is the only
 * state, and it links an end to its start.
 */
#include "game/services/analytics_events.h"

#include <string>

#include "engine/services/analytics.h"

void AnalyticsEvents::Awake() {
  engine::Analytics::Current().Initialize();
}

void AnalyticsEvents::PlayEvent() {
  engine::Analytics::Current().LogEvent("play_Btn", {{"status", "Play_Button"}});
}

void AnalyticsEvents::LvlStartEvent() {
  // Raised before logging: the first start and its end both report "1".
  ++lvl;
  engine::Analytics::Current().LogEvent("lvlStart", {{"status", std::to_string(lvl)}});
}

void AnalyticsEvents::LvlEndEvent() {
  engine::Analytics::Current().LogEvent("lvlEnd", {{"status", std::to_string(lvl)}});
}

void AnalyticsInit::Awake() {
  engine::AttributionAnalytics::Current().Initialize();
}
