#pragma once
// The simulation's state as a few named hashes ("bodies", "store", and what the game adds:
// inventories, wallet, tutorial), compared frame by frame between a recording and its replay
// so a divergence names the part of the state that went its own way. Floats are hashed by
// their bits: a replay must match exactly, not roughly.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Engine;

// FNV-1a, 64 bits.
class StateHasher {
 public:
  void Bytes(const void* data, size_t size);
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  void Float(float v);
  void Text(std::string_view s);
  void Vector(const Vec3& v);
  void Rotation(const Quat& q);
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

using StatePart = std::function<void(Engine&, StateHasher&)>;
using StateHashes = std::vector<std::pair<std::string, uint64_t>>;

// Process-wide, in registration order after the engine's own "bodies" and "store"; a name
// registered again replaces its part.
void RegisterStatePart(std::string name, StatePart part);
StateHashes HashState(Engine& engine);

}  // namespace engine
