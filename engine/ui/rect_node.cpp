/*
 * Resolves a rectangle by recursing through ancestor RectNodes up to a canvas or a parentless
 * root, then applying anchors, size and scale level by level on the way back. A Frame pairs the
 * rectangle, before scaling, with the scale and offset that map it to pixels. Nothing is cached,
 * so each query repeats the climb and sees the current fields.
 */
#include "engine/ui/rect_node.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/inspect.h"

namespace engine {
namespace {
// Ancestors without a RectNode are passed over, so plain grouping objects do not affect layout.
RectNode* ParentRect(const RectNode& r) {
  for (SceneObject* p = r.Owner().Parent(); p; p = p->Parent()) {
    if (auto* pr = p->GetComponent<RectNode>()) return pr;
  }
  return nullptr;
}
}  // namespace

RectNode::Frame RectNode::ComputeFrame() const {
  Frame f;
  const Canvas* canvas = GetComponent<Canvas>();
  // A canvas ignores any RectNode above it and starts a fresh frame.
  RectNode* parent = canvas ? nullptr : ParentRect(*this);
  if (canvas || !parent) {
    // A canvas (or a stray element outside any canvas) covers the whole screen.
    // Its children lay out in the safe area.
    float s = canvas ? canvas->ScaleFactor() : 1.f;
    f.scale = Vec2(s);
    f.offset = Vec2(0.f);
    if (canvas) {
      f.rect = canvas->SafeRect();
    } else {
      f.rect.min = Vec2(0.f);
      f.rect.max = Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    }
    return f;
  }
  Frame pf = parent->ComputeFrame();
  UiRect P = pf.rect;
  // Only a direct layout child of the canvas can swap the safe area for the full screen; deeper
  // down the flag has no effect.
  if (fullBleed && parent->GetComponent<Canvas>()) P = UiRect{Vec2(0.f), parent->GetComponent<Canvas>()->Size()};
  Vec2 aMin = P.min + anchorMin * P.Size();
  Vec2 aMax = P.min + anchorMax * P.Size();
  // In a parent spanning 0 to 1000, anchors 0.25 and 0.75 with sizeDelta -20 give a width of 480.
  // With pivot 0.5 and no offset, the pivot lies at 500 and the rect spans 260 to 740.
  Vec2 size = (aMax - aMin) + sizeDelta;
  Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  f.rect.min = pivotPos - size * pivot;
  f.rect.max = f.rect.min + size;
  Vec2 s(node().LocalScale().x, node().LocalScale().y);
  // Scaling about the pivot: p -> pivot + (p - pivot) * s, then the parent's mapping.
  f.scale = pf.scale * s;
  // Pixels are offset + scale * p. With an identity parent, pivot 500 and scale 2, the offset is
  // -500: 500 stays put and 740 lands on 980.
  f.offset = pf.offset + pf.scale * (pivotPos - pivotPos * s);
  return f;
}

UiRect RectNode::LocalRect() const {
  return ComputeFrame().rect;
}

UiRect RectNode::ScreenRect() const {
  Frame f = ComputeFrame();
  Vec2 a = f.offset + f.scale * f.rect.min;
  Vec2 b = f.offset + f.scale * f.rect.max;
  // A negative scale mirrors the corners, so they are sorted again to keep min below max.
  return UiRect{glm::min(a, b), glm::max(a, b)};
}

Vec2 RectNode::ScreenScale() const {
  return glm::abs(ComputeFrame().scale);
}

Canvas* RectNode::RootCanvas() const {
  Canvas* found = nullptr;
  for (const SceneObject* o = &Owner(); o; o = o->Parent()) {
    // The climb goes on after a match, so the outermost canvas wins.
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  }
  return found;
}

RectNode& RectNode::Stretch(float left, float bottom, float right, float top) {
  anchorMin = Vec2(0.f);
  anchorMax = Vec2(1.f);
  pivot = Vec2(0.5f);
  // Margins of 10 left and 30 right give sizeDelta -40 and position -10; in a 1000-wide parent the
  // rect spans 10 to 970.
  sizeDelta = Vec2(-(left + right), -(bottom + top));
  anchoredPosition = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
  return *this;
}

RectNode& RectNode::Place(Vec2 at, Vec2 position, Vec2 size) {
  // Equal anchors make sizeDelta the full size. Sharing the point with the pivot means at (1, 1)
  // with position (-20, -20) insets the top right corner by 20.
  anchorMin = anchorMax = pivot = at;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

void RectNode::Inspect(InspectVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
  v.Field("fullBleed", fullBleed);
  UiRect r = ScreenRect();
  v.Label("screenRect", std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + " .. " +
                            std::to_string(r.max.x) + ", " + std::to_string(r.max.y));
}

}  // namespace engine
