/*
 * Forwards static input queries to the InputSystem of the current engine. Queries look it up with
 * Find on each call and answer false, zero or an empty value when there is none, while setting or
 * reading a binding goes through Get, which creates the system. Pointer queries prefer the first
 * touch and fall back to the left mouse button, and action queries test the bound keys one by one.
 */
#include "engine/input/input.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

// Tests each key by itself, so with Space and a controller button bound to one action, pressing
// the second while the first is held counts as a new press.
template <class F>
bool AnyBound(std::string_view action, F&& test) {
  InputSystem* s = InputSystem::Find();
  if (!s) return false;
  for (KeyCode k : s->Binding(action)) {
    if (test(*s, k)) return true;
  }
  return false;
}

// Button 2 gives Mouse0 + 2, which is Mouse2. Other numbers give None, whose bit SetKey never
// sets, so the query is false.
KeyCode MouseKey(int button) {
  if (button < 0 || button > 2) return KeyCode::None;
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

const Touch* Primary(InputSystem* s) {
  if (!s || s->Touches().empty()) return nullptr;
  return &s->Touches().front();
}

}  // namespace

float Input::GetAxis(std::string_view name) {
  InputSystem* s = InputSystem::Find();
  return s ? s->Axis(name) : 0.f;
}

bool Input::GetKey(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  // The range check must come first, since Key indexes a bitset unchecked.
  return s && key < KeyCode::Count && s->Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && key < KeyCode::Count && s->KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && key < KeyCode::Count && s->KeyUp(key);
}
bool Input::AnyKey() {
  InputSystem* s = InputSystem::Find();
  return s && s->AnyKey();
}

bool Input::GetMouseButton(int button) {
  return GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
  return GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
  return GetKeyUp(MouseKey(button));
}
Vec2 Input::MousePosition() {
  InputSystem* s = InputSystem::Find();
  return s ? s->MousePosition() : Vec2(0.f);
}
float Input::MouseScrollDelta() {
  InputSystem* s = InputSystem::Find();
  return s ? s->Scroll() : 0.f;
}

bool Input::GetPointer() {
  InputSystem* s = InputSystem::Find();
  // A touch stays listed during the frame it ends in, so its phase decides and the mouse is not
  // asked.
  if (const Touch* t = Primary(s)) return t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
  return GetMouseButton(0);
}
bool Input::GetPointerDown() {
  if (const Touch* t = Primary(InputSystem::Find())) return t->phase == TouchPhase::Began;
  return GetMouseButtonDown(0);
}
bool Input::GetPointerUp() {
  if (const Touch* t = Primary(InputSystem::Find()))
    return t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
  return GetMouseButtonUp(0);
}
Vec2 Input::PointerPosition() {
  if (const Touch* t = Primary(InputSystem::Find())) return t->position;
  return MousePosition();
}

int Input::TouchCount() {
  InputSystem* s = InputSystem::Find();
  return s ? static_cast<int>(s->Touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
  InputSystem* s = InputSystem::Find();
  // The default Touch has finger 0 and phase Began, so check TouchCount to tell it from a real
  // one.
  if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) return {};
  return s->Touches()[static_cast<size_t>(index)];
}

bool Input::GetButton(std::string_view action) {
  return AnyBound(action, [](InputSystem& s, KeyCode k) { return s.Key(k); });
}
bool Input::GetButtonDown(std::string_view action) {
  return AnyBound(action, [](InputSystem& s, KeyCode k) { return s.KeyDown(k); });
}
bool Input::GetButtonUp(std::string_view action) {
  return AnyBound(action, [](InputSystem& s, KeyCode k) { return s.KeyUp(k); });
}

void Input::RegisterAction(std::string action, std::vector<KeyCode> keys) {
  InputSystem::RegisterAction(std::move(action), std::move(keys));
}

void Input::SetButtonBinding(const std::string& action, std::vector<KeyCode> keys) {
  InputSystem::Get().SetBinding(action, std::move(keys));
}

const std::vector<KeyCode>& Input::ButtonBinding(std::string_view action) {
  return InputSystem::Get().Binding(action);
}

}  // namespace engine
