/*
 * Measures time away by writing the clock reading to the settings on quit and subtracting it from
 * the reading at the next start. Both readings come from utcNow, so a replaced clock drives the
 * whole calculation. The result is 0 until Start has run.
 */
#include "game/flow/player_return_checker.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/settings/settings.h"

engine::Ref<PlayerReturnChecker> PlayerReturnChecker::instance;

void PlayerReturnChecker::Awake() {
  instance = this;
}

void PlayerReturnChecker::Start() {
  playerReturnsAfter = SecondsAway(engine::Settings::Current().GetString(kLeaveTimeKey, "0"), utcNow());
}

void PlayerReturnChecker::OnApplicationQuit() {
  engine::Settings& store = engine::Settings::Current();
  store.SetString(kLeaveTimeKey, std::to_string(utcNow()));
  store.Save();
}

int64_t PlayerReturnChecker::SystemUtcSeconds() {
  return engine::WallClock::UtcSeconds();
}

int64_t PlayerReturnChecker::SecondsAway(const std::string& stored, int64_t now) {
  int64_t left = 0;
  const char* end = stored.data() + stored.size();
  const auto [ptr, ec] = std::from_chars(stored.data(), end, left);
  // Both tests are needed: from_chars stops at the first bad character and still succeeds, so
  // "12x" yields 12 and only ptr != end rejects it, while empty text fails through ec.
  if (ec != std::errc() || ptr != end) {
    engine::Log::Warning("PlayerReturnChecker: unreadable \"" + std::string(kLeaveTimeKey) + "\" value \"" +
                         stored + "\"; counting no time away");
    return 0;
  }
  // Start passes "0" as the fallback for an absent key, so a first start ends here without a
  // warning.
  if (left == 0) return 0;
  if (left < 0) {
    // Before 1970: not a time this game wrote (and `now - left` could overflow).
    engine::Log::Warning("PlayerReturnChecker: \"" + std::string(kLeaveTimeKey) + "\" holds " + stored +
                         ", a time before 1970; the value is damaged, counting no time away");
    return 0;
  }
  // With left 100, now 160 gives 60; now 90 gives 0, not -10.
  return now > left ? now - left : 0;
}
