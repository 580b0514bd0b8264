/*
 * Runs timers that are owned from one side only: activeTimerList holds strong pointers, so a timer
 * lives on when its creator drops the returned one, while the hook component holds weak ones. Each
 * frame goes from the hook's onUpdate to Update, and a timer that runs out or is stopped ends in
 * DestroySelf, which takes it off the list. Create calls InitIfNeeded first, so a list left by an
 * earlier scene is emptied before the new timer joins it.
 */
#include "game/core/function_timer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

std::vector<FunctionTimer::Ptr> FunctionTimer::activeTimerList;
engine::Ref<engine::SceneObject> FunctionTimer::initMarker;

void FunctionTimer::InitIfNeeded() {
  if (initMarker) return;
  // A new scene (or the first use): timers of an earlier scene are gone with their hooks.
  initMarker = engine::Engine::Current().Scenes().Active().CreateObject("FunctionTimerInitMarker");
  activeTimerList = {};
}

FunctionTimer::Ptr FunctionTimer::Create(float duration, std::optional<std::string> name) {
  InitIfNeeded();
  engine::SceneObject* hook = engine::Engine::Current().Scenes().Active().CreateObject("FunctionTimer");
  auto t = std::make_shared<FunctionTimer>(duration, std::move(name));
  t->hookObject = hook;
  auto* fh = hook->AddComponent<FrameHook>();
  fh->timer_ = t;
  // The closure must not own the timer: once the timer is gone, lock gives null and the frame call
  // does nothing.
  std::weak_ptr<FunctionTimer> weak = t;
  fh->onUpdate = [weak] {
    if (auto self = weak.lock()) self->Update();
  };
  activeTimerList.push_back(t);
  return t;
}

FunctionTimer::Ptr FunctionTimer::CreateTimer(float duration, std::optional<std::string> name) {
  return Create(duration, std::move(name));
}

void FunctionTimer::Update() {
  if (isDestroyed) return;
  // Keep this timer alive through callbacks that may drop the last outside reference.
  Ptr keep = shared_from_this();
  if (!startTriggered) {
    ShowDisplay(true);
    if (onStart) onStart();
    startTriggered = true;
  }
  if (onValueUpdate) onValueUpdate();
  if (isDestroyed) return;  // a callback stopped it
  const float dt = engine::Time::DeltaTime();
  // A countdown lowers timer itself, while a count-up leaves timer at the duration and raises
  // _currentTime. With 2 seconds and frames of 0.5 both end on the fourth update.
  if (_countdown) {
    timer -= dt;
    UpdateDisplay();
    if (timer <= 0.f) {
      if (onComplete) onComplete();
      DestroySelf();
      engine::Log::Info("<color=red>Timer completed: " + NameText(timerName) + "</color>");
    }
  } else {
    _currentTime += dt;
    UpdateDisplay();
    if (timer <= _currentTime) {
      ShowDisplay(false);
      if (onComplete) onComplete();
      DestroySelf();
    }
  }
}

void FunctionTimer::DestroySelf() {
  if (isDestroyed) return;
  // Set before the object is destroyed, so FrameHook::OnDestroy finds the timer already ended and
  // leaves the list alone.
  isDestroyed = true;
  if (engine::SceneObject* h = hookObject.Get()) engine::Destroy(h);
  auto it = std::find_if(activeTimerList.begin(), activeTimerList.end(),
                         [this](const Ptr& p) { return p.get() == this; });
  if (it != activeTimerList.end()) activeTimerList.erase(it);
}

void FunctionTimer::Stop() {
  if (isDestroyed) return;
  DestroySelf();
  engine::Log::Info("<color=orange>Timer stopped: " + NameText(timerName) + "</color>");
}

void FunctionTimer::StopTimerByName(const std::optional<std::string>& name) {
  for (const Ptr& t : activeTimerList) {
    if (t->timerName == name) {
      // t refers to an element that Stop erases, so this copy keeps the timer alive for HideImage.
      // The erase also invalidates the loop, hence the return: of several timers with one name,
      // the first is stopped.
      Ptr keep = t;
      keep->Stop();
      keep->HideImage();
      return;
    }
  }
  engine::Log::Warning("Timer with name '" + NameText(name) + "' not found.");
}

void FunctionTimer::FrameHook::OnDestroy() {
  // The hook went with its scene: the timer ends without its completion callback.
  if (auto t = timer_.lock()) {
    if (!t->isDestroyed) {
      t->isDestroyed = true;
      auto it = std::find(activeTimerList.begin(), activeTimerList.end(), t);
      if (it != activeTimerList.end()) activeTimerList.erase(it);
    }
  }
}

void EnableDisable::OnEnable() {
  // The component may be destroyed during the delay, so self is tested before the event is
  // touched.
  FunctionTimer::CreateTimer(enableDelay)->OnComplete([this, self = engine::Ref<EnableDisable>(this)] {
    if (self) onEnableEvent.Invoke();
  });
}

void EnableDisable::OnDisable() {
  FunctionTimer::CreateTimer(disableDelay)->OnComplete([this, self = engine::Ref<EnableDisable>(this)] {
    if (self) onDisableEvent.Invoke();
  });
}
