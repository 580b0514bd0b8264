#pragma once
// The calendar time the game reads (seconds since 1970, UTC). A recording pins it to the
// time it started plus the run's own unscaled time, and its replay pins it to the same start,
// so both see the same clock frame by frame.
#include <cstdint>
#include <optional>

namespace engine {

class WallClock {
 public:
  static int64_t UtcSeconds();
  // From now on UtcSeconds() is `start` plus the current engine's unscaled seconds since it
  // started (whole seconds).
  static void Pin(int64_t start);
  static void Unpin();
  static std::optional<int64_t> PinnedStart();
  // The system's clock, pinned or not.
  static int64_t SystemUtcSeconds();
};

}  // namespace engine
