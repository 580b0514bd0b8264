/*
 * Gives each new Object a slot and the slot's current generation from one process-wide table, and
 * takes the slot back on destruction. Resolve compares a handle's generation with the slot's, so
 * reusing a slot does not revive old handles.
 */
#include "engine/core/object.h"

namespace engine {
namespace {

struct SlotEntry {
  Object* object = nullptr;
  // Starts at 1 because a Ref treats generation 0 as empty.
  uint32_t generation = 1;
};

struct Registry {
  std::vector<SlotEntry> slots;
  std::vector<uint32_t> free;
  int nextInstanceId = 1;
};

Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object() {
  auto& r = Reg();
  instanceId_ = r.nextInstanceId++;
  if (!r.free.empty()) {
    slot_ = r.free.back();
    r.free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[slot_].object = this;
  generation_ = r.slots[slot_].generation;
}

Object::~Object() {
  auto& r = Reg();
  auto& sl = r.slots[slot_];
  sl.object = nullptr;
  // A handle (3, 1) stops matching once slot 3 moves to generation 2.
  ++sl.generation;
  r.free.push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  auto& r = Reg();
  if (slot >= r.slots.size()) return nullptr;
  const SlotEntry& s = r.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
