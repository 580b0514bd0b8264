#pragma once
// ObjectiveManager: the objective banner. It slides in with one line of rich text, and on
// completion shows a tick for about 1.5 s before sliding out. Only the tutorial script
// drives it, through Instance.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Text;
class Tween;
}  // namespace engine

class ObjectiveManager : public engine::Behaviour {
 public:
  static engine::Ref<ObjectiveManager> Instance;

  engine::Ref<engine::Text> objectiveText;
  engine::Ref<engine::Image> backgroundImage;         // its rectangle is what slides
  engine::Ref<engine::Image> completeObjectiveImage;  // the tick, scaled 0..1
  float fadeDuration = 0.5f;
  float hiddenPositionX = 0.f;
  float shownPositionX = 0.f;

  static constexpr float kTickGrowSeconds = 0.5f;
  static constexpr float kTickHoldSeconds = 1.f;
  static constexpr float kTickShrinkSeconds = 0.2f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SetObjective(const std::string& newObjective);
  void HideObjective();
  // Plays the completion effect; `onComplete` (may be empty) runs when the banner starts to
  // slide out, about 1.5 s later.
  void CompleteObjective(std::function<void()> onComplete);
  void ShowBackground();
  void HideBackground();
  const char* TypeName() const override { return "ObjectiveManager"; }

 private:
  void SlideTo(float x, bool in);
  engine::Ref<engine::Tween> slide_;
};
