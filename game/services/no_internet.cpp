/*
 * Blocks the game while the device is offline. Update polls reachability through Check, which
 * raises the panel and holds the game clock, and GoOnline undoes both once the connection returns.
 * The retry button does not reconnect anything itself: it looks again at once and, if still
 * offline, replays the box's growing animation.
 */
#include "game/services/no_internet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/services/app_services.h"

engine::Ref<NoInternet> NoInternet::instance;

namespace {
void SetShown(engine::Ref<engine::SceneObject>& o, bool shown) {
  if (engine::SceneObject* p = o.Get(); p && p->ActiveSelf() != shown) p->SetActive(shown);
}
}  // namespace

// Without an App subsystem the answer is true, so the game is not blocked where reachability
// cannot be asked.
bool NoInternet::IsReachable() {
  engine::App* app = engine::Engine::Current().GetSubsystem<engine::App>();
  return !app || app->InternetReachability() != engine::NetworkReachability::NotReachable;
}

void NoInternet::Awake() {
  if (instance) {
    engine::Destroy(&Owner());
    return;
  }
  instance = this;
  engine::Engine::Current().Scenes().DontDestroyOnLoad(&Owner());
}

void NoInternet::Start() {
  if (!Internet_Panel) engine::Log::Warning(Owner().Name() + ": NoInternet.Internet_Panel is not set");
  if (!panel) engine::Log::Warning(Owner().Name() + ": NoInternet.panel is not set");
  SetShown(Internet_Panel, false);
  Check();  // offline from the first frame: blocked at once
}

void NoInternet::Check() {
  const bool reachable = IsReachable();
  if (!reachable && !offline_) {
    offline_ = true;
    engine::Log::Error("Error. Check internet connection!");
  } else if (reachable && offline_) {
    GoOnline();
  }
  // Runs on each check while offline, so the panel comes back if something else hid it.
  if (offline_) {
    SetShown(Internet_Panel, true);
    engine::Time::Hold(kTimeHold);
  }
}

void NoInternet::GoOnline() {
  offline_ = false;
  isRetryPressed = false;
  if (engine::SceneObject* box = panel.Get()) box->node().SetLocalScale({1.f, 1.f, 1.f});
  SetShown(Internet_Panel, false);
  engine::Time::Release(kTimeHold);
  engine::Log::Info("Internet connection is back");
}

void NoInternet::OnDestroy() {
  // A frozen clock must not outlive the screen that froze it.
  if (offline_) engine::Time::Release(kTimeHold);
}

void NoInternet::Update() {
  Check();
  engine::SceneObject* box = panel.Get();
  if (!isRetryPressed || !box) return;
  const engine::Vec3 s = box->node().LocalScale();
  // Unscaled time, because the game clock is held meanwhile. A frame of 0.02 s covers 4% of the
  // remaining distance, taking scale 0 to 0.04; the cap stops a frame longer than half a second
  // from overshooting 1.
  const float t = std::min(1.f, 2.f * engine::Time::UnscaledDeltaTime());
  const engine::Vec3 next = s + (engine::Vec3(1.f) - s) * t;
  // Grown back in full (a hair short of 1 is 1), then the animation ends.
  if (std::fabs(1.f - next.x) < 1e-3f) {
    box->node().SetLocalScale({1.f, 1.f, 1.f});
    isRetryPressed = false;
  } else {
    box->node().SetLocalScale(next);
  }
}

void NoInternet::Retry_Function() {
  if (IsReachable()) {
    if (offline_) GoOnline();
    return;
  }
  // Collapsing the box to zero gives Update something to grow back from.
  if (engine::SceneObject* box = panel.Get()) box->node().SetLocalScale({0.f, 0.f, 0.f});
  isRetryPressed = true;
}
