/*
 * Works out how many pixels one reference unit takes, and from that the canvas size and safe area
 * in which RectNode lays out children. The scale is not cached: each query reads Screen again, so
 * a resize shows at the next call. Enabling and disabling maintain a registry, which All filters
 * and sorts.
 */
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
  // A zero or negative size would break the logarithms, and callers divide by the result, so the
  // scale falls back to 1.
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  // Interpolating in log space keeps the result symmetric: doubling the width and halving
  // the height at match 0.5 leaves the scale unchanged.
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  // At 3840x1080 against 1920x1080 the logs are 1 and 0; match 0.5 gives 2^0.5, about 1.41.
  return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

float Canvas::ExpandScaleFactorFor(Vec2 screen, Vec2 reference) {
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  // At 2560x1080 against 1920x1080 the ratios are 1.33 and 1, so the scale is 1 and the extra
  // width becomes canvas units.
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

namespace {
Vec2 ScreenSize() {
  return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}
}  // namespace

float Canvas::ScaleFactor() const {
  // The safe area is what the layout has to fit in.
  const UiRect safe = SafeRectInPixels();
  return expand ? ExpandScaleFactorFor(safe.Size(), referenceResolution)
                : ScaleFactorFor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
  return ScreenSize() / ScaleFactor();
}

UiRect Canvas::SafeRectInPixels() {
  const SafeInsets in = Screen::Insets();
  UiRect r;
  r.min = Vec2(static_cast<float>(in.left), static_cast<float>(in.bottom));
  // The y axis points up, so the top inset comes off the maximum and the bottom one raises the
  // minimum.
  r.max = ScreenSize() - Vec2(static_cast<float>(in.right), static_cast<float>(in.top));
  return r;
}

UiRect Canvas::SafeRect() const {
  const float s = ScaleFactor();
  const UiRect px = SafeRectInPixels();
  return UiRect{px.min / s, px.max / s};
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
  // Children find their parent by climbing to the nearest RectNode; without one here they would
  // pass the canvas by.
  if (!GetComponent<RectNode>()) Owner().AddComponent<RectNode>();
}

void Canvas::OnEnable() { EnabledRegistry<Canvas>::Add(this); }
void Canvas::OnDisable() { EnabledRegistry<Canvas>::Remove(this); }

void Canvas::Inspect(InspectVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("expand", expand);
  v.Field("sortOrder", sortOrder);
  v.Label("scaleFactor", std::to_string(ScaleFactor()));
}

}  // namespace engine
