#pragma once
// InputSystem: the input Subsystem. Device layers (SdlInput, InputInjector) queue raw events
// at any time; BeginFrame applies them in order, runs the touch controls and computes this
// frame's axes, so a whole frame sees one consistent input state.
#include <bitset>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/frame.h"
#include "engine/input/input.h"

namespace engine {

class TouchControl;

// One raw input event as a device layer queued it (what a recording stores).
struct InputEvent {
  enum class Type { Key, Motion, Button, Scroll, Touch, Stick, ReleaseAll } type = Type::Key;
  KeyCode key = KeyCode::None;
  bool down = false;
  int id = 0;  // button, finger or stick; for Motion, 1 = absolute move (delta from the last position)
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.f};
  Vec2 delta{0.f};
  float value = 0.f;
};

using AxisOverrides = std::map<std::string, float, std::less<>>;

class InputSystem : public Subsystem {
 public:
  enum class Stick { LeftX, LeftY, RightX, RightY };

  static InputSystem& Get();   // created on first use
  static InputSystem* Find();  // null when no input has been fed

  void BeginFrame() override;

  // Raw feeds (queued until the next BeginFrame).
  void QueueKey(KeyCode key, bool down);
  void QueueMouseMotion(const Vec2& position, const Vec2& delta);
  // Absolute move; the delta is taken from the previous position.
  void QueueMouseMove(const Vec2& position);
  void QueueMouseButton(int button, bool down, const Vec2& position);
  void QueueScroll(float delta);
  void QueueTouch(int fingerId, TouchPhase phase, const Vec2& position);
  void QueueStick(Stick stick, float value);
  // Releases every key, button, stick and touch (focus lost, controller removed).
  void QueueReleaseAll();
  // An event as recorded (replays).
  void Queue(const InputEvent& e) { queue_.push_back(e); }

  // Sees every frame's input as it is applied: the queued events in order and the axis
  // overrides in force for the frame (recordings). Empty to remove.
  using FrameTap = std::function<void(const std::vector<InputEvent>&, const AxisOverrides&)>;
  void SetFrameTap(FrameTap tap) { tap_ = std::move(tap); }

  // Fixed axis values (tests, bots, replays) that replace the device value until cleared.
  void SetAxisOverride(const std::string& name, float value);
  void ClearAxisOverride(const std::string& name);
  const AxisOverrides& Overrides() const { return overrides_; }
  void SetOverrides(AxisOverrides overrides) { overrides_ = std::move(overrides); }

  // Touch controls add to the axes each frame.
  void Register(TouchControl* control);
  void Unregister(TouchControl* control);
  void AddMove(const Vec2& v) { touchMove_ += v; }
  void AddLook(const Vec2& v) { touchLook_ += v; }

  // Frame state, read through Input.
  float Axis(std::string_view name) const;
  bool Key(KeyCode k) const { return keys_[Index(k)]; }
  bool KeyDown(KeyCode k) const { return pressed_[Index(k)]; }
  bool KeyUp(KeyCode k) const { return released_[Index(k)]; }
  bool AnyKey() const { return keys_.any(); }
  Vec2 MousePosition() const { return mousePosition_; }
  float Scroll() const { return scroll_; }
  const std::vector<Touch>& Touches() const { return touches_; }

  // Named actions. A registered action's keys are every input system's default; one system
  // may rebind an action for itself. The engine registers only what its own components read
  // (the first-person controller's "Jump" and "Sprint"); the game registers the rest.
  static void RegisterAction(std::string action, std::vector<KeyCode> keys);
  // This system's keys for `action`: its own binding if one was set, else the registered
  // one; empty for an unknown action.
  const std::vector<KeyCode>& Binding(std::string_view action) const;
  void SetBinding(const std::string& action, std::vector<KeyCode> keys) {
    bindings_[action] = std::move(keys);
  }

 private:
  using Event = InputEvent;
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  void SetKey(KeyCode k, bool down);
  void Apply(const Event& e);

  std::vector<Event> queue_;
  std::bitset<kKeyCount> keys_, pressed_, released_;
  Vec2 mousePosition_{0.f};
  Vec2 mouseDelta_{0.f};
  float scroll_ = 0.f;
  float sticks_[4] = {0.f, 0.f, 0.f, 0.f};
  std::vector<Touch> touches_;  // in order of first contact
  AxisOverrides overrides_;
  FrameTap tap_;
  std::vector<TouchControl*> controls_;
  Vec2 touchMove_{0.f}, touchLook_{0.f};
  float horizontal_ = 0.f, vertical_ = 0.f, mouseX_ = 0.f, mouseY_ = 0.f;
  std::map<std::string, std::vector<KeyCode>, std::less<>> bindings_;  // this system's rebinds
};

// Feeds input as a player would (tests, bots, replays). Everything takes effect at the start
// of the next frame.
class InputInjector {
 public:
  void PressKey(KeyCode key) { Sys().QueueKey(key, true); }
  void ReleaseKey(KeyCode key) { Sys().QueueKey(key, false); }
  void SetAxis(const std::string& name, float value) { Sys().SetAxisOverride(name, value); }
  void ClearAxis(const std::string& name) { Sys().ClearAxisOverride(name); }
  void MoveMouse(const Vec2& position, const Vec2& delta) { Sys().QueueMouseMotion(position, delta); }
  void PointerDown(const Vec2& position) { Sys().QueueMouseButton(0, true, position); }
  void PointerMove(const Vec2& position) { Sys().QueueMouseMove(position); }
  void PointerUp(const Vec2& position) { Sys().QueueMouseButton(0, false, position); }
  void TouchDown(int finger, const Vec2& position) { Sys().QueueTouch(finger, TouchPhase::Began, position); }
  void TouchMove(int finger, const Vec2& position) { Sys().QueueTouch(finger, TouchPhase::Moved, position); }
  void TouchUp(int finger, const Vec2& position) { Sys().QueueTouch(finger, TouchPhase::Ended, position); }
  void SetStick(InputSystem::Stick stick, float value) { Sys().QueueStick(stick, value); }
  void ReleaseAll() { Sys().QueueReleaseAll(); }

 private:
  static InputSystem& Sys() { return InputSystem::Get(); }
};

}  // namespace engine
