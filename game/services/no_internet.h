#pragma once
// NoInternet: blocks the game while the device cannot reach the internet: it shows its panel
// and holds game time still, and when the internet returns it hides the panel and lets go of
// time (which runs again unless the game was paused or a full-screen ad still holds it).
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
  void OnDestroy() override;
  // The retry button.
  void Retry_Function();

  bool IsOffline() const { return offline_; }
  static bool IsReachable();
  // The reason game time is held during an outage.
  static constexpr const char* kTimeHold = "no internet";
  const char* TypeName() const override { return "NoInternet"; }

 private:
  void Check();
  void GoOnline();

  bool offline_ = false;
};
