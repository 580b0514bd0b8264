#pragma once
// CanvasGroup: alpha, interactivity and pointer blocking for a whole subtree.
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Products / conjunctions over every enabled group on `o` and its ancestors.
  static float AlphaAt(const class SceneObject& o);
  static bool InteractableAt(const SceneObject& o);
  static bool BlocksRaycastsAt(const SceneObject& o);

  const char* TypeName() const override { return "CanvasGroup"; }
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine
