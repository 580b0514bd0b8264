#pragma once
// Ref<T>: the one way a component holds on to another object or component. It is a
// generation-checked handle: once the target is destroyed, Get() returns nullptr.
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) {
    Set(other.Get());
  }

  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }

  T* Get() const {
    if (generation_ == 0) return nullptr;
    Object* o = Object::Resolve(slot_, generation_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  // Works on incomplete T.
  explicit operator bool() const { return generation_ != 0 && Object::Resolve(slot_, generation_) != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return !static_cast<bool>(*this); }
  void Reset() { slot_ = generation_ = 0; }

 private:
  void Set(T* target) {
    if (target) {
      const Object* o = target;
      slot_ = o->Slot();
      generation_ = o->Generation();
    } else {
      Reset();
    }
  }
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
