#pragma once
// PlayerReturnChecker: how long the game was closed, in whole seconds, from the last quit
// to this start. The quit time is kept under "PlayerLeaveTime" as decimal seconds since
// 1970-01-01 UTC. A device clock set back, a first start or an unreadable value count as
// no time away.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class PlayerReturnChecker : public engine::Behaviour {
 public:
  static engine::Ref<PlayerReturnChecker> instance;
  static constexpr const char* kLeaveTimeKey = "PlayerLeaveTime";

  int64_t playerReturnsAfter = 0;
  // Seconds since 1970-01-01 UTC; the system clock unless a test sets another.
  std::function<int64_t()> utcNow = SystemUtcSeconds;

  int64_t PlayerReturnsAfter() const { return playerReturnsAfter; }

  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;

  static int64_t SystemUtcSeconds();
  // Seconds between a stored leave time and now; 0 for "0", bad text or a later leave time.
  static int64_t SecondsAway(const std::string& stored, int64_t now);

  const char* TypeName() const override { return "PlayerReturnChecker"; }
};
