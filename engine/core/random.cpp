/*
 * Turns one shared xoshiro state into raw bits, floats and integers. Each draw advances that
 * state, so a caller's numbers depend on the draws made before it since the last seeding.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and the same everywhere.
struct Gen {
  uint64_t s[4];
  void Seed(uint64_t seed) {
    for (auto& v : s) {
      seed += 0x9e3779b97f4a7c15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      v = z ^ (z >> 31);
    }
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};
Gen& G() {
  static Gen g = [] {
    Gen x;
    x.Seed(0);
    return x;
  }();
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { G().Seed(seed); }
uint64_t Random::NextU64() { return G().Next(); }

float Random::Value() {
  // 24 random bits over [0, 2^24], inclusive of 1.
  uint64_t bits = NextU64() >> 39;  // 25 bits
  // The modulus folds 25 bits onto 0..16777216, so v can reach 2^24 and the result exactly 1.
  uint64_t v = bits % ((1u << 24) + 1);
  return static_cast<float>(v) / static_cast<float>(1u << 24);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened before subtracting: from -2000000000 to 2000000000 the span is 4000000000, too large
  // for int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  // The limit is a multiple of span; for span 10 the six highest draws are rejected.
  do {
    r = NextU64();
  } while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

}  // namespace engine
