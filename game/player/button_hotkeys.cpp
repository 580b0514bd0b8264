/*
 * Translates key state into pointer calls once per frame. A click binding sends down, up and click
 * in the same frame; a hold binding sets held and sends the up in a later one.
 */
#include "game/player/button_hotkeys.h"

#include "engine/input/input.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_system.h"

namespace game {

using engine::SceneObject;

namespace {

// What a tap on the element's centre would reach.
bool Reachable(SceneObject* button) {
  if (!button || !button->ActiveInHierarchy() || button->IsDestroying()) return false;
  auto* rect = button->GetComponent<engine::RectNode>();
  if (!rect) return false;
  return engine::UiSystem::Get().HitTest(rect->ScreenRect().Center()).receiver == button;
}

template <class Fn>
void Send(SceneObject* o, Fn fn) {
  // The targets are collected first and checked again before each call, because a handler may
  // destroy or disable components while the loop runs.
  std::vector<engine::Ref<engine::Component>> targets;
  for (auto& c : o->Components())
    if (c->HandlesPointer()) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (engine::Component* c = r.Get(); c && c->IsActiveAndEnabled()) fn(*c);
}

}  // namespace

void ButtonHotkeys::Update() {
  for (Binding& b : bindings) {
    SceneObject* o = b.button.Get();
    if (engine::Input::GetButtonDown(b.action) && !b.held && Reachable(o)) {
      Send(o, [](engine::Component& c) { c.OnPointerDown(); });
      if (b.hold) {
        b.held = true;
      } else {
        Send(o, [](engine::Component& c) { c.OnPointerUp(); });
        Send(o, [](engine::Component& c) { c.OnPointerClick(); });
      }
    } else if (b.held && (!engine::Input::GetButton(b.action) || !o)) {
      b.held = false;
      if (o) Send(o, [](engine::Component& c) { c.OnPointerUp(); });
    }
  }
}

}  // namespace game
