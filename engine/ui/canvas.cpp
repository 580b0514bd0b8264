#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/enabled_registry.h"
#include "engine/ui/inspect.h"
#include "engine/ui/rect_node.h"

namespace engine {
float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  // Interpolating in log space keeps the result symmetric: doubling the width and halving
  // the height at match 0.5 leaves the scale unchanged.
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

float Canvas::ScaleFactor() const {
  return ScaleFactorFor(Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())),
                        referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
  return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

std::vector<Canvas*> Canvas::All() {
  std::vector<Canvas*> out;
  for (Canvas* c : EnabledRegistry<Canvas>::List()) {
    if (c->IsActiveAndEnabled()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void Canvas::Awake() {
  if (!GetComponent<RectNode>()) Owner().AddComponent<RectNode>();
}

void Canvas::OnEnable() { EnabledRegistry<Canvas>::Add(this); }
void Canvas::OnDisable() { EnabledRegistry<Canvas>::Remove(this); }

void Canvas::Inspect(InspectVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("sortOrder", sortOrder);
  v.Label("scaleFactor", std::to_string(ScaleFactor()));
}

}  // namespace engine
