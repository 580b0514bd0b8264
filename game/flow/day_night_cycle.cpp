#include "game/flow/day_night_cycle.h"
#include "game/guidance/tutorial_manager.h"

#include <algorithm>

#include "engine/core/required.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/ui/text.h"

engine::Ref<DayNightCycle> DayNightCycle::instance;

void DayNightCycle::Awake() {
  instance = this;
}

void DayNightCycle::Start() {
  engine::CheckRequired(*this, {{"timeText", timeText}, {"dayCountText", dayCountText}});
  const engine::Settings& store = engine::Settings::Current();
  // Kept in range so a damaged store cannot show "27:75"; a saved night stays a night.
  dayCount = store.GetIntInRange(kDayCountKey, 1, 1, kMaxDayCount);
  hours = store.GetIntInRange(kHoursKey, startHour, 0, 23);
  minutes = store.GetIntInRange(kMinutesKey, 0, 0, 59);
  StartClock();
}

void DayNightCycle::OnApplicationPause(bool paused) {
  if (paused) SaveTime();
}

void DayNightCycle::OnApplicationQuit() {
  SaveTime();
}

void DayNightCycle::StartClock() {
  // The previous day's clock is parked at night for ever; end it rather than keep it.
  if (clock_ != 0) StopSequence(clock_);
  clock_ = StartSequence(UpdateTime());
}

engine::Sequence DayNightCycle::UpdateTime() {
  for (;;) {
    // Checked at once so a running day does not lose a frame on every tick.
    if (!IsTutorialCompleted()) co_await engine::WaitUntil([this] { return IsTutorialCompleted(); });
    onDayOrNight.Invoke(false);
    UpdateUI();
    isTimerPaused = false;
    if (hours < endHour) {
      if (++minutes >= 60) {
        minutes = 0;
        ++hours;
      }
      co_await engine::Wait(1.f);
      continue;
    }
    isNight = true;
    onDayOrNight.Invoke(true);
    co_await engine::WaitForever();
  }
}

void DayNightCycle::StartNewDay() {
  if (hours < endHour) return;
  isNight = false;
  ++dayCount;
  // Saved as the morning it now is: storing the night's hours with the new day's number
  // would wake a restarted game straight into another night, a day lost.
  hours = startHour;
  minutes = 0;
  SaveTime();
  StartClock();
}

bool DayNightCycle::IsTutorialCompleted() const {
  return engine::Settings::Current().GetInt(TutorialManager::kTutorialCompletedKey, 0) == 1;
}

void DayNightCycle::UpdateUI() {
  if (engine::Text* t = timeText.Get()) t->SetText(TimeText(hours, minutes));
  if (engine::Text* t = dayCountText.Get()) t->SetText(DayText(dayCount));
}

void DayNightCycle::SaveTime() {
  engine::Settings& store = engine::Settings::Current();
  store.SetInt(kDayCountKey, dayCount);
  store.SetInt(kHoursKey, hours);
  store.SetInt(kMinutesKey, minutes);
  store.Save();
}

std::string DayNightCycle::TimeText(int hours, int minutes) {
  const int h12 = hours == 0 ? 12 : (hours > 12 ? hours - 12 : hours);
  return engine::FormatPadded(h12, 2) + ":" + engine::FormatPadded(minutes, 2) + (hours < 12 ? " AM" : " PM");
}

std::string DayNightCycle::DayText(int day) {
  return "Day " + std::to_string(day);
}
