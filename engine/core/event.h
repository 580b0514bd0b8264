#pragma once
// Event<Args...>: a listener list. Adding the same callback twice registers it twice.
// During Invoke the listener list is the one at the start of the call: listeners added
// meanwhile are called from the next Invoke on; listeners removed meanwhile are skipped.
// A listener with an owner goes away when the owner is destroyed.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  ListenerId AddListener(Fn fn) { return Add(nullptr, std::move(fn)); }
  ListenerId AddListener(const Object* owner, Fn fn) { return Add(owner, std::move(fn)); }

  void RemoveListener(ListenerId id) {
    for (auto& l : listeners_) {
      if (l.id == id) l.alive = false;
    }
    Prune();
  }
  void RemoveListeners(const Object* owner) {
    for (auto& l : listeners_) {
      if (l.hasOwner && l.ownerRaw == owner) l.alive = false;
    }
    Prune();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.alive = false;
    Prune();
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      // Copy: the listener may add listeners (reallocation) or remove itself.
      if (!listeners_[i].alive) continue;
      if (listeners_[i].hasOwner && !listeners_[i].owner) {
        listeners_[i].alive = false;
        continue;
      }
      Fn fn = listeners_[i].fn;
      fn(args...);
    }
    --depth_;
    Prune();
  }
  void operator()(Args... args) { Invoke(args...); }

  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_) n += (l.alive && (!l.hasOwner || l.owner)) ? 1 : 0;
    return n;
  }

 private:
  struct Listener {
    ListenerId id;
    bool hasOwner;
    Ref<Object> owner;
    const Object* ownerRaw;
    Fn fn;
    bool alive = true;
  };
  ListenerId Add(const Object* owner, Fn fn) {
    ListenerId id = nextId_++;
    listeners_.push_back(
        Listener{id, owner != nullptr, Ref<Object>(const_cast<Object*>(owner)), owner, std::move(fn), true});
    return id;
  }
  void Prune() {
    if (depth_ > 0) return;
    std::erase_if(listeners_, [](const Listener& l) { return !l.alive || (l.hasOwner && !l.owner); });
  }

  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
