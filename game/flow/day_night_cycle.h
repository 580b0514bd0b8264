#pragma once
// DayNightCycle: the warehouse clock. Once the tutorial is completed it advances one game
// minute per second of game time from 09:00 until it reaches 21:00, where it stops and the
// night begins; sleeping through the night (ScreenTransition) starts the next day at 09:00.
// The time and day are kept in the settings store ("DayCount", "Hours", "Minutes").
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "game/core/singleton.h"

namespace engine {
class Text;
}

class DayNightCycle : public Singleton<DayNightCycle> {
 public:
  static engine::Ref<DayNightCycle> instance;

  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> dayCountText;
  int dayCount = 1;
  int hours = 9;
  int minutes = 0;
  bool isNight = false;
  bool isTimerPaused = false;

  static constexpr int startHour = 9;
  static constexpr int endHour = 21;
  static constexpr const char* kDayCountKey = "DayCount";
  // A day takes twelve minutes of play: a million days is decades, and the count can still
  // go up by one without overflowing.
  static constexpr int kMaxDayCount = 1'000'000;
  static constexpr const char* kHoursKey = "Hours";
  static constexpr const char* kMinutesKey = "Minutes";

  // Raised with false on every tick of the day (deals panel shown, sleep warning hidden,
  // bed unusable) and with true once at nightfall. The game manager binds it.
  engine::Event<bool> onDayOrNight;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Only at night: the next day, saved, and a fresh clock from 09:00.
  void StartNewDay();
  bool IsTutorialCompleted() const;
  void UpdateUI();
  // Writes the three keys and flushes the store.
  void SaveTime();

  // "09:05 PM": the 12-hour form (hour 0 is 12 AM, hour 12 is 12 PM).
  static std::string TimeText(int hours, int minutes);
  // "Day 3".
  static std::string DayText(int day);

  const char* TypeName() const override { return "DayNightCycle"; }

 private:
  engine::Sequence UpdateTime();
  void StartClock();
  engine::SequenceId clock_ = 0;
};
