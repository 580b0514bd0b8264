#pragma once
// NoInternet: blocks the game while the device cannot reach the internet: it shows its panel
// and stops game time, and when the internet returns it hides the panel and gives time back.
// The first one of a run stays across scene loads. The outage is logged once when it begins
// (and once when it ends), not on every frame it lasts.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class NoInternet : public engine::Behaviour {
 public:
  static engine::Ref<NoInternet> instance;

  engine::Ref<engine::SceneObject> Internet_Panel;  // the no-internet screen
  engine::Ref<engine::SceneObject> panel;           // its inner box, grown back on retry
  bool isRetryPressed = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  // The retry button.
  void Retry_Function();

  bool IsOffline() const { return offline_; }
  static bool IsReachable();
  const char* TypeName() const override { return "NoInternet"; }

 private:
  void Check();
  void GoOnline();

  bool offline_ = false;
  // Given back when the internet returns: the game may have been paused (time scale 0)
  // before the outage, and must stay so.
  float timeScaleBefore_ = 1.f;
};
