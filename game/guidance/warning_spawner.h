#pragma once
// WarningSpawner: tells the player why an action was refused with a short text that rises
// from the bottom of the screen for 2 s. It also makes a UI control pulse ("pop") to draw
// the eye to it. Reached through `instance` (the last one created).
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"

namespace engine {
class RectNode;
class SceneObject;
class Tween;
}  // namespace engine

class WarningSpawner : public engine::Behaviour {
 public:
  static engine::Ref<WarningSpawner> instance;

  engine::Template warningTextPrefab;            // a one-line UI text
  engine::Ref<engine::RectNode> myPanelsParent;  // full-screen; texts rise from its bottom centre
  engine::Ref<engine::Tween> popTween;
  engine::Ref<engine::SceneObject> tweenItem;

  static constexpr float kRiseSeconds = 2.f;
  static constexpr float kStartY = -50.f;
  static constexpr float kEndY = 500.f;
  static constexpr float kPopScale = 0.75f;
  static constexpr float kPopSeconds = 0.5f;
  static constexpr float kRestoreSeconds = 0.2f;

  void Awake() override;
  // Returns the rising text's object (null when there is no template or parent).
  engine::SceneObject* SpawnWarning(const std::string& warning);
  // `loops` half-pulses between scale 1 and 0.75; -1 pulses until StopPopUI.
  void PopUI(engine::SceneObject* item, int loops);
  void StopPopUI();
  void Start() override;
  const char* TypeName() const override { return "WarningSpawner"; }

 private:
  engine::Ref<engine::Tween> restoreTween_;
};
