#pragma once
// Loading: the loading screen's bar. It fills over `duration` seconds of game time (the bar
// measures time only) and, once full, fires onLoadingComplete and loads `sceneToLoad`.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

class Loading : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> loadingSlider;  // a bar shown through its fill amount
  float duration = 5.f;
  engine::Event<> onLoadingComplete;
  std::string sceneToLoad;

  void Awake() override;
  void Update() override;
  void LoadScene();

  float Elapsed() const { return elapsed_; }
  void Start() override;
  const char* TypeName() const override { return "Loading"; }

 private:
  void SetFill(float amount);
  float elapsed_ = 0.f;
  bool done_ = false;
};
