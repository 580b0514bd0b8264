/*
 * Turns queued raw device events into one input state per frame and derives the axes from it. The
 * Queue methods merely append; BeginFrame clears the last frame's edges and deltas, hands the
 * batch to the tap, applies it in order, lets the touch controls add their share and then computes
 * the axes. Axis overrides skip the queue and act at once. Default action keys live in one table
 * for the process, while rebinds belong to a single system.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/touch_controls.h"

namespace engine {
namespace {

constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kStickLookPerSecond = 150.f;  // "Mouse X" units per second at full right stick
constexpr float kStickDeadZone = 0.15f;

// Rescales what lies beyond the dead zone so output grows from 0 without a jump and still reaches
// 1: 0.575 gives (0.575 - 0.15) / 0.85 = 0.5.
float DeadZone(float v) {
  if (std::fabs(v) < kStickDeadZone) return 0.f;
  return (v - std::copysign(kStickDeadZone, v)) / (1.f - kStickDeadZone);
}

float Clamp1(float v) {
  return std::clamp(v, -1.f, 1.f);
}

using ActionTable = std::map<std::string, std::vector<KeyCode>, std::less<>>;

ActionTable& RegisteredActions() {
  using K = KeyCode;
  // The actions the engine's own FirstPersonController reads.
  static ActionTable actions = {
      {"Jump", {K::Space, K::JoystickButton2}},
      {"Sprint", {K::LeftShift, K::RightShift, K::JoystickButton8}},
  };
  return actions;
}

}  // namespace

void InputSystem::RegisterAction(std::string action, std::vector<KeyCode> keys) {
  RegisteredActions().insert_or_assign(std::move(action), std::move(keys));
}

// An own binding wins even when its key list is empty, which turns the action off for this system.
const std::vector<KeyCode>& InputSystem::Binding(std::string_view action) const {
  static const std::vector<KeyCode> none;
  if (auto it = bindings_.find(action); it != bindings_.end()) return it->second;
  const ActionTable& registered = RegisteredActions();
  auto it = registered.find(action);
  return it == registered.end() ? none : it->second;
}

InputSystem& InputSystem::Get() {
  Engine& e = Engine::Current();
  if (InputSystem* s = e.GetSubsystem<InputSystem>()) return *s;
  return *e.AddSubsystem(std::make_unique<InputSystem>());
}

InputSystem* InputSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSubsystem<InputSystem>() : nullptr;
}

void InputSystem::QueueKey(KeyCode key, bool down) {
  Event e{Event::Type::Key};
  e.key = key;
  e.down = down;
  queue_.push_back(e);
}

void InputSystem::QueueMouseMotion(const Vec2& position, const Vec2& delta) {
  Event e{Event::Type::Motion};
  e.position = position;
  e.delta = delta;
  queue_.push_back(e);
}

void InputSystem::QueueMouseMove(const Vec2& position) {
  Event e{Event::Type::Motion};
  e.position = position;
  e.id = 1;  // delta from the previous position
  queue_.push_back(e);
}

void InputSystem::QueueMouseButton(int button, bool down, const Vec2& position) {
  Event e{Event::Type::Button};
  e.id = button;
  e.down = down;
  e.position = position;
  queue_.push_back(e);
}

void InputSystem::QueueScroll(float delta) {
  Event e{Event::Type::Scroll};
  e.value = delta;
  queue_.push_back(e);
}

void InputSystem::QueueTouch(int fingerId, TouchPhase phase, const Vec2& position) {
  Event e{Event::Type::Touch};
  e.id = fingerId;
  e.phase = phase;
  e.position = position;
  queue_.push_back(e);
}

void InputSystem::QueueStick(Stick stick, float value) {
  Event e{Event::Type::Stick};
  e.id = static_cast<int>(stick);
  // NaN would pass through the clamp and spoil the axis sums, so it becomes a centred stick.
  e.value = std::isfinite(value) ? Clamp1(value) : 0.f;
  queue_.push_back(e);
}

void InputSystem::QueueReleaseAll() {
  queue_.push_back(Event{Event::Type::ReleaseAll});
}

void InputSystem::SetAxisOverride(const std::string& name, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("Input: refused non-finite value for axis '" + name + "'");
    return;
  }
  overrides_[name] = value;
}

void InputSystem::ClearAxisOverride(const std::string& name) {
  overrides_.erase(name);
}

// Controls are held as raw pointers and not owned, so one must be unregistered before it is
// destroyed. A second registration is ignored, else its input would be added twice a frame.
void InputSystem::Register(TouchControl* control) {
  if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) controls_.push_back(control);
}

void InputSystem::Unregister(TouchControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// Edges are recorded on a change and stay set until the next BeginFrame, so a press and release in
// one batch leave the key up with both KeyDown and KeyUp true.
void InputSystem::SetKey(KeyCode k, bool down) {
  if (k == KeyCode::None || k >= KeyCode::Count) return;
  const size_t i = Index(k);
  if (keys_[i] == down) return;  // key repeat
  keys_[i] = down;
  (down ? pressed_ : released_)[i] = true;
}

void InputSystem::Apply(const Event& e) {
  switch (e.type) {
    case Event::Type::Key:
      SetKey(e.key, e.down);
      break;
    case Event::Type::Motion:
      // Must run before the position is overwritten. Absolute moves from x 100 to 110 and then 125
      // add up to 10 + 15 = 25.
      mouseDelta_ += e.id == 1 ? e.position - mousePosition_ : e.delta;
      mousePosition_ = e.position;
      break;
    case Event::Type::Button:
      // A click moves the pointer without adding to the mouse delta, so the jump does not show up
      // in the mouse axes.
      mousePosition_ = e.position;
      if (e.id >= 0 && e.id <= 2)
        SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + e.id), e.down);
      break;
    case Event::Type::Scroll:
      scroll_ += e.value;
      break;
    case Event::Type::Stick:
      sticks_[e.id] = e.value;
      break;
    case Event::Type::Touch: {
      auto it =
          std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
      if (e.phase == TouchPhase::Began) {
        // A repeated Began for a finger still down is ignored; one that has ended starts over at
        // the back, keeping contact order.
        if (it != touches_.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled)
          break;
        if (it != touches_.end()) touches_.erase(it);
        touches_.push_back({e.id, e.position, Vec2(0.f), TouchPhase::Began});
      } else if (it != touches_.end()) {
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // Began outlasts moves in the same frame, so GetPointerDown still sees the contact.
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
          it->phase = e.phase;
        } else if (it->phase != TouchPhase::Began) {
          it->phase = TouchPhase::Moved;
        }
      }
      break;
    }
    case Event::Type::ReleaseAll:
      for (int k = 1; k < kKeyCount; ++k) SetKey(static_cast<KeyCode>(k), false);
      std::fill(std::begin(sticks_), std::end(sticks_), 0.f);
      for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
      break;
  }
}

void InputSystem::BeginFrame() {
  pressed_.reset();
  released_.reset();
  mouseDelta_ = Vec2(0.f);
  scroll_ = 0.f;
  // Touches that ended last frame go; the rest become stationary until they move.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.f);
  }
  std::vector<Event> events;
  // Taking the queue first means events queued by the tap or a control wait for the next frame.
  events.swap(queue_);
  if (tap_) tap_(events, overrides_);
  for (const Event& e : events) Apply(e);

  touchMove_ = touchLook_ = Vec2(0.f);
  // The copy keeps the loop valid if a control registers or unregisters during Process.
  std::vector<TouchControl*> controls = controls_;
  for (TouchControl* c : controls) c->Process(*this);

  auto key = [&](KeyCode k) { return keys_[Index(k)] ? 1.f : 0.f; };
  // Taking the larger of two keys makes D and the right arrow count once, and opposite directions
  // cancel. D plus a stick at 0.575 gives 1 + 0.5, clamped to 1.
  horizontal_ =
      Clamp1(std::max(key(KeyCode::D), key(KeyCode::RightArrow)) -
             std::max(key(KeyCode::A), key(KeyCode::LeftArrow)) + DeadZone(sticks_[0]) + touchMove_.x);
  vertical_ =
      Clamp1(std::max(key(KeyCode::W), key(KeyCode::UpArrow)) -
             std::max(key(KeyCode::S), key(KeyCode::DownArrow)) + DeadZone(sticks_[1]) + touchMove_.y);
  const float dt = Time::UnscaledDeltaTime();
  // Mouse delta is already a distance, but a stick is a rate and needs dt: full deflection over
  // 0.02 s adds 150 * 0.02 * 0.1 = 0.3, like 3 pixels of mouse.
  mouseX_ = mouseDelta_.x * kMouseAxisPerPixel +
            DeadZone(sticks_[2]) * kStickLookPerSecond * dt * kMouseAxisPerPixel + touchLook_.x;
  mouseY_ = mouseDelta_.y * kMouseAxisPerPixel +
            DeadZone(sticks_[3]) * kStickLookPerSecond * dt * kMouseAxisPerPixel + touchLook_.y;
}

float InputSystem::Axis(std::string_view name) const {
  // Overrides come first, so they can also define names unknown below without a warning.
  auto o = overrides_.find(name);
  if (o != overrides_.end()) return o->second;
  if (name == "Horizontal") return horizontal_;
  if (name == "Vertical") return vertical_;
  if (name == "Mouse X") return mouseX_;
  if (name == "Mouse Y") return mouseY_;
  if (name == "Mouse ScrollWheel") return scroll_;
  static std::vector<std::string> warned;
  if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
    warned.emplace_back(name);
    Log::Warning("Input: unknown axis '" + std::string(name) + "'");
  }
  return 0.f;
}

}  // namespace engine
