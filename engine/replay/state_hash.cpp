/*
 * Reduces the engine's running state to one 64-bit hash per named part, ready to be compared with
 * another run. HashState walks a process-wide list of parts and hands each one a StateHasher,
 * whose typed methods all end in Bytes. The result depends on the order of the bytes, so a part
 * must feed its values in the same sequence in each run.
 */
#include "engine/replay/state_hash.h"

#include <bit>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"

namespace engine {
namespace {

// Every rigid body of the loaded scenes in scene order: where it is, how it moves, whether it
// sleeps. Read from the simulation, not the node, which a window run may interpolate.
void HashBodies(Engine& engine, StateHasher& h) {
  for (Scene* scene : {&engine.Scenes().Active(), &engine.Scenes().Persistent()}) {
    for (SceneObject* o : scene->Objects()) {
      for (Rigidbody* body : o->GetComponents<Rigidbody>()) {
        h.Text(o->Name());
        h.Vector(body->Position());
        h.Rotation(body->Rotation());
        h.Vector(body->Velocity());
        h.Vector(body->AngularVelocity());
        h.Int(body->IsSleeping());
      }
    }
  }
}

void HashStore(Engine& engine, StateHasher& h) {
  for (const auto& [key, value] : engine.GetSettings().Values()) {
    h.Text(key);
    // The type index goes in before the value, so a setting that changes type changes the hash
    // too.
    h.Int(static_cast<int64_t>(value.index()));
    if (auto* i = std::get_if<int>(&value)) h.Int(*i);
    if (auto* f = std::get_if<float>(&value)) h.Float(*f);
    if (auto* s = std::get_if<std::string>(&value)) h.Text(*s);
  }
}

// The list is built on first use, so a part can be registered even during static initialisation.
std::vector<std::pair<std::string, StatePart>>& Parts() {
  static std::vector<std::pair<std::string, StatePart>> parts = {{"bodies", HashBodies}, {"store", HashStore}};
  return parts;
}

}  // namespace

void StateHasher::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h_ ^= p[i];
    h_ *= 0x100000001b3ull;
  }
}

void StateHasher::Float(float v) {
  // Comparing bits sets 0.0 and -0.0 apart, although == calls them equal.
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  Bytes(&bits, sizeof bits);
}

void StateHasher::Text(std::string_view s) {
  // The length marks where a text ends: without it "ab", "c" and "a", "bc" would hash alike.
  Int(static_cast<int64_t>(s.size()));
  Bytes(s.data(), s.size());
}

void StateHasher::Vector(const Vec3& v) {
  Float(v.x);
  Float(v.y);
  Float(v.z);
}

void StateHasher::Rotation(const Quat& q) {
  Float(q.x);
  Float(q.y);
  Float(q.z);
  Float(q.w);
}

void RegisterStatePart(std::string name, StatePart part) {
  for (auto& [n, p] : Parts()) {
    if (n == name) {
      // The replacement keeps the old position, so the order of the result is unchanged.
      p = std::move(part);
      return;
    }
  }
  Parts().emplace_back(std::move(name), std::move(part));
}

StateHashes HashState(Engine& engine) {
  StateHashes out;
  out.reserve(Parts().size());
  for (auto& [name, part] : Parts()) {
    // A fresh hasher for each part keeps a difference in one from spreading to those after it.
    StateHasher h;
    part(engine, h);
    out.emplace_back(name, h.Value());
  }
  return out;
}

}  // namespace engine
