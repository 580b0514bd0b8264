/*
 * Routes pointer states to scene objects. DrawOrder flattens the canvases into a list, and HitTest
 * walks it backwards to find the topmost graphic and the object that handles its events.
 * ProcessPointer remembers the object that took the press, sends it drags while the pointer is
 * held, and on release sends the up and perhaps a click. PointerOverUi shares the hit result of
 * the last routed state and computes it on demand when routing had no need of it.
 */
#include "engine/ui/ui_system.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/slider.h"

namespace engine {
namespace {

void Collect(const SceneObject& o, std::vector<Graphic*>& out) {
  if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
  for (auto& c : o.Components()) {
    if (c->IsUiGraphic() && c->IsActiveAndEnabled()) out.push_back(static_cast<Graphic*>(c.get()));
  }
  // Children follow their parent's graphics, so they draw over it and are hit first. An inactive
  // object was left above with its whole subtree.
  for (Node* ch : o.node().Children()) Collect(*ch->Object(), out);
}

bool Receives(const SceneObject& o) {
  for (auto& c : o.Components()) {
    if (c->HandlesPointer() && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

template <class Fn>
void Send(SceneObject* o, Fn fn) {
  if (!o) return;
  // References are gathered before any call, since a handler may add or remove components while
  // the list is being walked. Each target is checked again just before its turn.
  std::vector<Ref<Component>> targets;
  for (auto& c : o->Components()) {
    if (c->HandlesPointer()) targets.emplace_back(c.get());
  }
  for (auto& r : targets) {
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) fn(*c);
  }
}

UiDragHandler* DragHandler(SceneObject* o) {
  if (!o) return nullptr;
  for (auto& c : o->Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    // UiDragHandler is not related to Component by inheritance, so only a dynamic cast can cross
    // between them.
    if (auto* d = dynamic_cast<UiDragHandler*>(c.get())) return d;
  }
  return nullptr;
}

}  // namespace

UiSystem& UiSystem::Get(Engine& engine) {
  if (auto* s = engine.GetSubsystem<UiSystem>()) return *s;
  return *engine.AddSubsystem(std::make_unique<UiSystem>());
}

UiSystem& UiSystem::Get() {
  return Get(Engine::Current());
}

std::vector<Graphic*> UiSystem::DrawOrder() const {
  std::vector<Graphic*> out;
  for (Canvas* c : Canvas::All()) {
    RectNode* r = c->GetComponent<RectNode>();
    if (r && r->RootCanvas() != c) continue;  // nested canvases draw as part of their root
    Collect(c->Owner(), out);
  }
  return out;
}

UiSystem::Hit UiSystem::HitTest(const Vec2& p) const {
  Hit hit;
  std::vector<Graphic*> order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    RectNode* r = g->Rect();
    if (!r || !r->ScreenRect().Contains(p)) continue;
    // Skipping here lets the search go on to graphics underneath.
    if (!CanvasGroup::BlocksRaycastsAt(g->Owner())) continue;
    hit.graphic = g;
    break;
  }
  if (!hit.graphic) return hit;
  for (SceneObject* o = &hit.graphic->Owner(); o; o = o->Parent()) {
    if (Receives(*o)) {
      hit.receiver = o;
      break;
    }
    if (o->GetComponent<Canvas>() && o->GetComponent<RectNode>()->RootCanvas() == o->GetComponent<Canvas>())
      break;
  }
  return hit;
}

void UiSystem::ProcessPointer(const UiPointer& p) {
  // A click may load a scene; outside a frame that would free the element being routed to.
  SceneManager& scenes = Engine::Current().Scenes();
  scenes.BeginDeferLoads();
  // Ends the deferral on every way out, including the early return below.
  struct EndDefer {
    SceneManager& s;
    ~EndDefer() { s.EndDeferLoads(); }
  } endDefer{scenes};
  last_ = p;
  overUiKnown_ = false;
  // A pointer that only hovers needs no hit test: routing only acts on a press or a release.
  if (!p.pressed && !p.released) {
    if (p.held) {
      // Drags follow the pressed object, not the one under the pointer, so a slider keeps moving
      // after the pointer leaves it.
      if (UiDragHandler* d = DragHandler(pressed_.Get())) d->OnUiDrag(p.position);
    }
    return;
  }
  Hit hit = HitTest(p.position);
  overUi_ = hit.graphic != nullptr;
  overUiKnown_ = true;

  // Press and release are tested separately, so one state carrying both gives a full down, up and
  // click.
  if (p.pressed) {
    pressed_ = hit.receiver;
    Send(hit.receiver, [](Component& c) { c.OnPointerDown(); });
    if (UiDragHandler* d = DragHandler(pressed_.Get())) d->OnUiPress(p.position);
  } else if (p.held) {
    if (UiDragHandler* d = DragHandler(pressed_.Get())) d->OnUiDrag(p.position);
  }

  if (p.released) {
    SceneObject* pressed = pressed_.Get();
    // Cleared before the handlers run, so PressedObject() is already null inside them.
    pressed_.Reset();
    if (pressed) {
      if (UiDragHandler* d = DragHandler(pressed)) d->OnUiDrag(p.position);
      // The up goes to whoever took the down; the click only when it ends on the same one.
      Ref<SceneObject> keep(pressed);
      Send(pressed, [](Component& c) { c.OnPointerUp(); });
      // Tested again because the up handler may have changed what lies under the pointer.
      hit = HitTest(p.position);
      if (keep && hit.receiver == keep.Get()) Send(keep.Get(), [](Component& c) { c.OnPointerClick(); });
    }
  }
}

bool UiSystem::PointerOverUi() const {
  if (!overUiKnown_) {
    overUi_ = HitTest(last_.position).graphic != nullptr;
    overUiKnown_ = true;
  }
  return overUi_;
}

void UiSystem::BeginFrame() {
  if (source_) ProcessPointer(source_());
}

}  // namespace engine
