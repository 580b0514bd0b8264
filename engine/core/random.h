#pragma once
// One global, seedable generator. The mapping from raw bits to ranges is our own (not the
// standard library's distributions), so a seed gives the same numbers on every platform.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Inclusive of both ends.
  static float Range(float a, float b);
  // Upper bound exclusive; returns a when b <= a.
  static int Range(int a, int b);
  static float Value();  // 0..1 inclusive
  static uint64_t NextU64();
};

}  // namespace engine
