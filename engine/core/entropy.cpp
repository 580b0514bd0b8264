/*
 * Gives 64-bit numbers from the system's random device, or from a splitmix64 sequence while a seed
 * is pinned. The pin is shared by the whole process.
 */
#include "engine/core/entropy.h"

#include <random>

namespace engine {
namespace {

std::optional<uint64_t> g_seed;
uint64_t g_state = 0;

// splitmix64: a fine sequence from any seed, the same everywhere.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

uint64_t Entropy::Next() {
  if (g_seed) return SplitMix(g_state);
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// Pinning the same seed again restarts its sequence from the beginning.
void Entropy::Pin(uint64_t seed) {
  g_seed = seed;
  g_state = seed;
}

void Entropy::Unpin() {
  g_seed.reset();
}

std::optional<uint64_t> Entropy::PinnedSeed() {
  return g_seed;
}

}  // namespace engine
