/*
 * Sets up the small scenes that physics tests run in and turns the outcome into values that are
 * easy to compare. The box builders create an object, place its node and add a sized BoxCollider;
 * adding a Rigidbody as well is what makes a box dynamic. ContactLog sits on an object and
 * collects its contact callbacks as strings, while PoseBits flattens final poses into integers for
 * exact comparison.
 */
#pragma once
// Small scene-building helpers shared by the physics tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

// Exactly one physics step per frame.
inline engine::EngineConfig OneStepPerFrame() {
  engine::EngineConfig c;
  // Equal to the 0.02 s physics step, so no time is left over between frames.
  c.fixedFrameTime = 0.02f;
  return c;
}

inline engine::SceneObject* StaticBox(engine::Scene& s, const std::string& name, const engine::Vec3& pos,
                                      const engine::Vec3& size) {
  engine::SceneObject* o = s.CreateObject(name);
  o->node().SetPosition(pos);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  return o;
}

// Centre y -0.5 with a height of 1 puts the top face at y = 0, so a unit box rests on it with its
// centre at 0.5.
inline engine::SceneObject* Floor(engine::Scene& s) {
  return StaticBox(s, "Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
}

inline engine::SceneObject* DynamicBox(engine::Scene& s, const std::string& name, const engine::Vec3& pos,
                                       const engine::Vec3& size = engine::Vec3(1.f), float mass = 1.f) {
  engine::SceneObject* o = s.CreateObject(name);
  o->node().SetPosition(pos);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  o->AddComponent<engine::Rigidbody>()->SetMass(mass);
  return o;
}

// Records every contact callback as "<kind>:<other object>".
class ContactLog : public engine::Component {
 public:
  std::vector<std::string> events;
  std::vector<engine::Collision> enters;
  void OnCollisionEnter(const engine::Collision& c) override {
    events.push_back("enter:" + c.object->Name());
    enters.push_back(c);
  }
  void OnCollisionExit(const engine::Collision& c) override { events.push_back("exit:" + c.object->Name()); }
  void OnTriggerEnter(engine::Collider& c) override { events.push_back("trigger-enter:" + c.Name()); }
  void OnTriggerExit(engine::Collider& c) override { events.push_back("trigger-exit:" + c.Name()); }
  // Matches the whole string, so "enter:B" does not count "trigger-enter:B".
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& x : events) n += x == e;
    return n;
  }
};

// The exact bits of each object's world pose (position, then rotation), for comparing two
// runs for bit-identical results.
inline std::vector<uint32_t> PoseBits(const std::vector<engine::SceneObject*>& objects) {
  std::vector<uint32_t> bits;
  for (engine::SceneObject* o : objects) {
    const engine::Vec3 p = o->node().Position();
    const engine::Quat q = o->node().Rotation();
    for (float x : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
      uint32_t u;
      // Copies the raw bits: unlike a float comparison, this tells 0 from -0.
      std::memcpy(&u, &x, sizeof u);
      bits.push_back(u);
    }
  }
  return bits;
}

}  // namespace physics_test
