/*
 * Shows the remaining delivery time as text and sets the energy hint by the tutorial's state
 * whenever the panel is enabled. It keeps no time of its own: the running countdown calls
 * SetTimerText.
 */
#include "game/market/delivery.h"

#include <cmath>

#include "engine/core/required.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "game/guidance/tutorial_manager.h"

void Delivery::Start() {
  engine::CheckRequired(*this, {{"timerText", timerText}, {"rewardBtn", rewardBtn}, {"energyBtn", energyBtn}});
}

void Delivery::OnEnable() {
  if (engine::SceneObject* hint = energyIndication.Get())
    hint->SetActive(engine::Settings::Current().GetInt(TutorialManager::kTutorialCompletedKey, 0) == 0);
}

// Infinite or NaN input also shows as zero, since converting it to an integer is undefined.
void Delivery::SetTimerText(float seconds) {
  // A countdown's last frame may dip below zero; it shows as 00:00, not as a negative time.
  const int64_t whole = std::isfinite(seconds) && seconds > 0.f ? static_cast<int64_t>(seconds) : 0;
  if (engine::Text* t = timerText.Get()) t->SetText(FormatTime(whole));
}

std::string Delivery::FormatTime(int64_t totalSeconds) {
  // 3725 seconds give 2 minutes and 5 seconds, shown as "02:05".
  const int64_t minutes = (totalSeconds % 3600) / 60;
  const int64_t seconds = totalSeconds % 60;
  return engine::FormatPadded(minutes, 2) + ":" + engine::FormatPadded(seconds, 2);
}
