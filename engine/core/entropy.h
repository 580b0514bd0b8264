#pragma once
// Randomness that must differ between installs (ids made once and kept), apart from the game's
// seeded generator so that making one never shifts the numbers the game plays with. A
// recording pins it to a seed that it stores, so its replay makes the same ids.
#include <cstdint>
#include <optional>

namespace engine {

class Entropy {
 public:
  // 64 bits from the system's random device, or from the pinned sequence.
  static uint64_t Next();
  static void Pin(uint64_t seed);
  static void Unpin();
  static std::optional<uint64_t> PinnedSeed();
};

}  // namespace engine
