/*
 * Drives a timed loading bar: Awake resets it, and Update adds frame time until the duration is
 * reached, then invokes onLoadingComplete and loads the next scene. The done_ flag makes that
 * ending happen once.
 */
#include "game/flow/loading.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/required.h"
#include "engine/core/time.h"
#include "engine/services/app_services.h"
#include "engine/ui/image.h"

void Loading::Awake() {
  auto& app = engine::App::Of(engine::Engine::Current());
  app.SetTargetFrameRate(app.ScreenRefreshRate());
  elapsed_ = 0.f;
  done_ = false;
  SetFill(0.f);
}

void Loading::Start() {
  engine::CheckRequired(*this, {{"loadingSlider", loadingSlider}});
}

void Loading::Update() {
  if (done_) return;
  if (elapsed_ < duration) {
    elapsed_ += engine::Time::DeltaTime();
    SetFill(duration > 0.f ? std::clamp(elapsed_ / duration, 0.f, 1.f) : 1.f);
    return;
  }
  // Full: the next scene follows one frame after the last fill step, so the full bar is drawn.
  done_ = true;
  // A duration of 0 skips the timed branch and lands here on the first update, so the bar is
  // filled here too.
  SetFill(1.f);
  onLoadingComplete.Invoke();
  LoadScene();
}

void Loading::LoadScene() {
  engine::Engine::Current().Scenes().Load(sceneToLoad);
}

void Loading::SetFill(float amount) {
  if (engine::Image* bar = loadingSlider.Get()) bar->SetFillAmount(amount);
}
