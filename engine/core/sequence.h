#pragma once
// Timed sequences: C++20 coroutines that wait in game time, real time, frames or on
// conditions. Started on a component (Component::StartSequence); resumed once per frame
// after Update (see frame.h). A sequence may co_await another Sequence, which then runs to
// its end before the outer one goes on.
//
//   engine::Sequence Flow() {
//     co_await engine::Wait(1.f);
//     co_await engine::WaitUntil([this] { return ready; });
//   }
//   StartSequence(Flow());
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace engine {

using SequenceId = uint64_t;

enum class WaitKind { None, Seconds, Realtime, NextFrame, Until, While, Forever };

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    float remaining = 0.f;
    uint64_t waitFrame = 0;  // frame in which the current wait began
    std::function<bool()> predicate;
    Handle child;   // owned: the nested sequence this one awaits
    Handle parent;  // not owned
    bool failed = false;
    std::string error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type() {
      if (child) child.destroy();
    }
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await on a nested sequence: it starts at once and the caller resumes when it ends.
  struct NestedAwaiter {
    Handle nested;
    Handle caller;
    bool await_ready() const noexcept { return !nested; }
    std::coroutine_handle<> await_suspend(Handle c) noexcept {
      caller = c;
      caller.promise().wait = WaitKind::None;
      caller.promise().child = nested;
      nested.promise().parent = caller;
      return nested;
    }
    void await_resume() noexcept {
      // The nested sequence sits at its final suspend point here; free it.
      if (caller && caller.promise().child) {
        caller.promise().child.destroy();
        caller.promise().child = {};
      }
    }
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{Release(), {}}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  float seconds = 0.f;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.remaining = seconds;
    p.predicate = std::move(predicate);
  }
  void await_resume() noexcept {}
};
}  // namespace detail

// Waits for this much scaled game time (frozen while the time scale is 0).
inline detail::WaitAwaiter Wait(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
// Waits for real time, regardless of the time scale.
inline detail::WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::Realtime, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.f, {}}; }
// The predicate is first checked on the next frame's resume pass.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
  return {WaitKind::Until, 0.f, std::move(pred)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> pred) {
  return {WaitKind::While, 0.f, std::move(pred)};
}
inline detail::WaitAwaiter WaitForever() { return {WaitKind::Forever, 0.f, {}}; }

}  // namespace engine
