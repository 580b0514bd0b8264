/*
 * Looks up elements by path and drives them by feeding made-up pointer states to
 * UiSystem::ProcessPointer. Press, Click and Drag hit-test the starting point themselves to learn
 * who will receive the press, and report whether that receiver is the element or one of its
 * ancestors. The events are sent whatever that answer is, so another element covering the point
 * gets them instead.
 */
#include "engine/ui/ui_query.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {
SceneObject* ReceiverOf(SceneObject* o, const Vec2& p) {
  UiSystem::Hit hit = UiSystem::Get().HitTest(p);
  (void)o;
  return hit.receiver;
}
// The element a press on `o` should reach: `o` itself or the receiver above it.
bool Reaches(SceneObject* target, SceneObject* receiver) {
  // Climbing from the target accepts a label whose button takes the press, but not a panel whose
  // child takes it.
  for (SceneObject* s = target; s; s = s->Parent()) {
    if (s == receiver) return true;
  }
  return false;
}
}  // namespace

SceneObject* UiQuery::Find(const std::string& path) {
  return Engine::Current().Scenes().Find(path);
}

bool UiQuery::ScreenPoint(const std::string& path, Vec2 normalized, Vec2& out) {
  SceneObject* o = Find(path);
  if (!o) return false;
  RectNode* r = o->GetComponent<RectNode>();
  if (!r) return false;
  out = r->ScreenRect().PointAt(normalized);
  return true;
}

bool UiQuery::IsVisible(const std::string& path) {
  SceneObject* o = Find(path);
  return o && o->ActiveInHierarchy() && o->GetComponent<RectNode>() && CanvasGroup::AlphaAt(*o) > 0.f;
}

bool UiQuery::Press(const std::string& path) {
  SceneObject* o = Find(path);
  Vec2 p;
  if (!o || !o->ActiveInHierarchy() || !ScreenPoint(path, Vec2(0.5f), p)) {
    Log::Warning("UiQuery: no visible element at '" + path + "'");
    return false;
  }
  // Found before the press is routed, because a handler may move or hide what lies under the
  // point.
  SceneObject* receiver = ReceiverOf(o, p);
  UiSystem::Get().ProcessPointer(UiPointer{p, true, true, false});
  return receiver && Reaches(o, receiver);
}

void UiQuery::Release() {
  UiSystem& ui = UiSystem::Get();
  // Reuses the last routed position, so after Press the release lands on the same point.
  ui.ProcessPointer(UiPointer{ui.LastPointer().position, false, false, true});
}

bool UiQuery::Click(const std::string& path) {
  SceneObject* o = Find(path);
  if (!o || !o->ActiveInHierarchy()) {
    Log::Warning("UiQuery: no visible element at '" + path + "'");
    return false;
  }
  // A click is a press and a release at the same point.
  const bool reached = Press(path);
  // Released even when the press went elsewhere, so no object is left pressed.
  Release();
  return reached;
}

bool UiQuery::Drag(const std::string& path, Vec2 from, Vec2 to, int steps) {
  SceneObject* o = Find(path);
  Vec2 a, b;
  if (!o || !o->ActiveInHierarchy() || !ScreenPoint(path, from, a) || !ScreenPoint(path, to, b)) {
    Log::Warning("UiQuery: no visible element at '" + path + "'");
    return false;
  }
  SceneObject* receiver = ReceiverOf(o, a);
  UiSystem& ui = UiSystem::Get();
  ui.ProcessPointer(UiPointer{a, true, true, false});
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // Starts at i = 1 because the press already covered a; from x = 100 to 300 in 4 steps the
    // moves are 150, 200, 250 and 300.
    Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
    ui.ProcessPointer(UiPointer{p, true, false, false});
  }
  ui.ProcessPointer(UiPointer{b, false, false, true});
  return receiver && Reaches(o, receiver);
}

std::string UiQuery::TextOf(const std::string& path) {
  SceneObject* o = Find(path);
  if (!o) return "";
  Text* t = o->GetComponentInChildren<Text>(true);
  return t ? t->GetText() : "";
}

}  // namespace engine
