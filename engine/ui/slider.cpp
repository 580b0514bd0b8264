/*
 * Turns pointer positions into a constrained value and shows that value through the fill and
 * handle anchors. A press is treated as a drag to the same point, which becomes a 0..1 position
 * and passes through SetNormalizedValue to SetValue, where listeners are told.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/inspect.h"
#include "engine/ui/rect_node.h"

namespace engine {

void Slider::Awake() {
  if (!GetComponent<RectNode>()) Owner().AddComponent<RectNode>();
  value_ = Constrain(value_);
  UpdateVisuals();
}

float Slider::Constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Replaced before the clamp, since std::clamp would let a NaN through.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float nv = Constrain(v);
  // Visuals are refreshed even without a change, because the limits may have moved since the last
  // call.
  if (nv == value_) {
    UpdateVisuals();
    return;
  }
  value_ = nv;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const {
  // Avoids dividing by zero when the range is empty.
  if (maxValue == minValue) return 0.f;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
  SetValue(Lerp(minValue, maxValue, Clamp01(t)));
}

bool Slider::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner());
}

void Slider::OnUiPress(const Vec2& p) {
  OnUiDrag(p);
}

void Slider::OnUiDrag(const Vec2& p) {
  if (!IsInteractable()) return;
  UiRect r = GetComponent<RectNode>()->ScreenRect();
  // A rectangle without width has no position to divide by, so the value stays put.
  if (r.Size().x <= 0.f) return;
  SetNormalizedValue((p.x - r.min.x) / r.Size().x);
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  if (RectNode* f = fillRect.Get()) f->anchorMax.x = t;
  if (RectNode* h = handleRect.Get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::Inspect(InspectVisitor& v) {
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("wholeNumbers", wholeNumbers);
  v.Field("interactable", interactable);
  float value = value_;
  v.Field("value", value);
  // Goes through SetValue so an edited value is constrained and announced.
  if (value != value_) SetValue(value);
}

}  // namespace engine
