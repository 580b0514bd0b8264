#pragma once
// Slider: a value between minValue and maxValue set by pressing or dragging along the
// slider's rectangle (left to right). Moves the fill and handle rectangles it refers to.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_types.h"

namespace engine {

class RectNode;

// Implemented by elements that follow the pointer while it is held after a press on them.
class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  virtual void OnUiPress(const Vec2& screenPoint) = 0;
  virtual void OnUiDrag(const Vec2& screenPoint) = 0;
};

class Slider : public Behaviour, public UiDragHandler {
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  bool interactable = true;
  Event<float> onValueChanged;
  Ref<RectNode> fillRect;    // its anchorMax.x follows the value
  Ref<RectNode> handleRect;  // its anchors' x follow the value

  float Value() const { return value_; }
  // Clamped (and rounded for whole numbers); fires onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  bool IsInteractable() const;

  void Awake() override;
  void OnPointerDown() override {}
  void OnUiPress(const Vec2& screenPoint) override;
  void OnUiDrag(const Vec2& screenPoint) override;
  const char* TypeName() const override { return "Slider"; }
  void Inspect(InspectVisitor& v) override;

 private:
  float Constrain(float v) const;
  void UpdateVisuals();
  float value_ = 0.f;
};

}  // namespace engine
