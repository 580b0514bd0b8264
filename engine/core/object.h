#pragma once
// Base of everything a Ref<T> can point at (scene objects and components). Each live
// Object owns a slot in a generation-checked table; a Ref remembers the slot and the
// generation, so it reads null once its target is gone and never dangles.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per run, never reused.
  int InstanceId() const { return instanceId_; }
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return generation_; }

  // Resolves a (slot, generation) pair; nullptr when the object is gone.
  static Object* Resolve(uint32_t slot, uint32_t generation);

 private:
  int instanceId_;
  uint32_t slot_;
  uint32_t generation_;
};

}  // namespace engine
