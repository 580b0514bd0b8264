#pragma once
// FunctionTimer: delays and count-ups/count-downs for plain code. Each timer is driven by a
// FrameHook component on its own "FunctionTimer" object and calls back on its first frame,
// every frame and at the end. Timers belong to the scene that was active when they were
// made; loading another scene ends them silently.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Slider;
class Image;
}  // namespace engine

class FunctionTimer : public std::enable_shared_from_this<FunctionTimer> {
 public:
  using Ptr = std::shared_ptr<FunctionTimer>;

  class FrameHook : public engine::Behaviour {
   public:
    std::function<void()> onUpdate;
    void Update() override {
      if (onUpdate) onUpdate();
    }
    void OnDestroy() override;
    const char* TypeName() const override { return "FunctionTimer.FrameHook"; }

   private:
    friend class FunctionTimer;
    std::weak_ptr<FunctionTimer> timer_;
  };

  static std::vector<Ptr> activeTimerList;
  static engine::Ref<engine::SceneObject> initMarker;

  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::Image> _imageFill;
  std::function<void()> onComplete;
  std::function<void()> onStart;
  std::function<void()> onValueUpdate;
  float timer = 0.f;
  float _currentTime = 0.f;
  std::optional<std::string> timerName;
  engine::Ref<engine::SceneObject> hookObject;
  bool isDestroyed = false;
  bool _countdown = false;
  bool startTriggered = false;

  static Ptr CreateTimer(float timer, std::optional<std::string> timerName = std::nullopt);
  static Ptr CreateCountdownWithSlider(float timer, std::optional<std::string> timerName, engine::Slider* slider,
                                       bool countdown);
  static Ptr CreateCountdownWithImageFill(float timer, std::optional<std::string> timerName, engine::Image* image);
  static void StopTimerByName(const std::optional<std::string>& timerName);

  FunctionTimer* OnComplete(std::function<void()> fn) {
    onComplete = std::move(fn);
    return this;
  }
  FunctionTimer* OnStart(std::function<void()> fn) {
    onStart = std::move(fn);
    return this;
  }
  FunctionTimer* OnValueUpdate(std::function<void()> fn) {
    onValueUpdate = std::move(fn);
    return this;
  }
  float GetRemainingTime() const { return _countdown ? timer : timer - _currentTime; }
  void Stop();
  // Called once per frame by the hook.
  void Update();

  FunctionTimer(float timer, std::optional<std::string> name) : timer(timer), timerName(std::move(name)) {}

 private:
  static Ptr Create(float timer, std::optional<std::string> timerName);
  static void InitIfNeeded();
  void DestroySelf();
  // Display helpers (the slider and image live in the UI module).
  void ShowDisplay(bool show);
  void UpdateDisplay();
  void HideImage();
  static std::string NameText(const std::optional<std::string>& name) { return name.value_or(""); }
};

// Turns enabling/disabling into designer-bound events after a delay.
class EnableDisable : public engine::Behaviour {
 public:
  engine::Event<> onEnableEvent;
  engine::Event<> onDisableEvent;
  float enableDelay = 0.f;
  float disableDelay = 0.f;
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "EnableDisable"; }
};

// Fires its events at once when enabled or disabled.
class OnEvent : public engine::Behaviour {
 public:
  engine::Event<> onEnable;
  engine::Event<> onDisable;
  void OnEnable() override { onEnable.Invoke(); }
  void OnDisable() override { onDisable.Invoke(); }
  const char* TypeName() const override { return "OnEvent"; }
};
