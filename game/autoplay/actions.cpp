#include "game/autoplay/actions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"

namespace game::autoplay {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kMaxTurnRate = 360.f;  // degrees per second, a brisk mouse flick
constexpr float kTurnGain = 0.5f;      // of the remaining angle per frame: converges without overshoot
constexpr float kWaypointReach = 0.35f;
constexpr float kPathEndReach = 0.2f;
// How far from the straight line between start and goal a route may stray (the navmesh is
// brought up to date that far around it).
constexpr float kRouteMargin = 10.f;
constexpr float kReplanWhenTargetMoves = 0.5f;
constexpr float kStuckProgress = 0.2f;  // metres per stuck window
constexpr float kRecoverSeconds = 0.4f;
constexpr float kPointerRouteWait = 0.5f;  // a routed press shows within a frame or two

std::string Metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f m", m);
  return buf;
}

std::string Xz(const Vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.z);
  return buf;
}

float Flat(const Vec3& a, const Vec3& b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// -180..180
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from + 540.f, 360.f) - 180.f;
  return d == -180.f ? 180.f : d;
}

float HeadingOf(const Vec3& d) {
  return engine::Repeat360(engine::YawDegrees(d));
}

// One frame's turn towards (yaw, pitch), at most kMaxTurnRate.
void TurnTowards(Pilot& p, float yawError, float pitchError) {
  const float maxStep = kMaxTurnRate * std::max(p.DeltaTime(), 1.f / 240.f);
  const float yaw = std::clamp(yawError * kTurnGain, -maxStep, maxStep);
  const float pitch = std::clamp(pitchError * kTurnGain, -maxStep, maxStep);
  if (std::fabs(yaw) > 1e-4f || std::fabs(pitch) > 1e-4f) p.TurnBy(yaw, pitch);
}

bool Reaches(const engine::SceneObject* target, const engine::SceneObject* receiver) {
  if (!receiver) return false;
  for (const engine::SceneObject* s = target; s; s = s->Parent())
    if (s == receiver) return true;
  return false;
}

std::string NameOf(const engine::SceneObject* o) {
  return o ? "'" + o->Name() + "'" : "nothing";
}

// --- WalkTo -------------------------------------------------------------------------------

class WalkToAction : public Action {
 public:
  WalkToAction(Target target, WalkOptions options) : target_(std::move(target)), o_(options) {}

  StepResult Tick(Pilot& p) override {
    engine::FirstPersonController* fpc = p.Player();
    if (!fpc) return StepResult::Fail("no player in the scene");
    const std::optional<Vec3> goal = p.Position(target_);
    if (!goal) return StepResult::Fail("no object " + target_.Describe() + " in the scene");
    const Vec3 pos = fpc->node().Position();
    lastPos_ = pos;
    lastDistance_ = Flat(*goal, pos);
    if (lastDistance_ <= o_.stopRadius) {
      p.Move(0.f, 0.f);
      return StepResult::Done();
    }
    blocked_.clear();
    if (!fpc->movementEnabled || p.Engine().Clock().Scale() == 0.f) {
      // Not our doing: wait (the step's time limit still runs) without counting it as stuck.
      blocked_ = !fpc->movementEnabled ? "the player's movement is switched off" : "the game is paused";
      p.Move(0.f, 0.f);
      ResetStuckWindow(p, pos);
      return StepResult::Running();
    }
    if (!planned_ || Flat(plannedFor_, *goal) > kReplanWhenTargetMoves) Plan(pos, *goal);

    const float now = p.StepTime();
    if (now < recoverUntil_) {
      Steer(p, *fpc, recoverDir_, 1.f);
      return StepResult::Running();
    }

    while (next_ + 1 < path_.size() && Flat(path_[next_], pos) < kWaypointReach) ++next_;
    const Vec3 waypoint = next_ < path_.size() ? path_[next_] : *goal;
    const bool last = next_ + 1 >= path_.size();
    // A path that cannot reach the target (it is walled in, or off the walkable floor) ends
    // at the nearest reachable point: once there, say so rather than wait for the time limit.
    const float shortBy = Flat(path_.back(), *goal);
    if (last && !straight_ && shortBy > o_.stopRadius && Flat(waypoint, pos) < kPathEndReach)
      return StepResult::Fail("no way closer to " + target_.Describe() + ": the path ends " +
                              Metres(shortBy) + " from it (stop radius " + Metres(o_.stopRadius) + ")");

    Vec3 dir(waypoint.x - pos.x, 0.f, waypoint.z - pos.z);
    const float len = glm::length(dir);
    if (len > 1e-4f) dir /= len;
    // Ease into the last metre so a small stop radius is not overshot.
    const float speed = last ? std::clamp(lastDistance_ - o_.stopRadius + 0.3f, 0.35f, 1.f) : 1.f;
    Steer(p, *fpc, dir, speed);

    if (now - windowStart_ >= o_.stuckSeconds) {
      if (Flat(pos, windowPos_) < kStuckProgress) {
        if (++recoveries_ > o_.maxRecoveries)
          return StepResult::Fail("stuck at " + Xz(pos) + ", " + Metres(lastDistance_) + " from " +
                                  target_.Describe());
        // Step back and aside, then plan again from where that leaves us.
        const Vec3 side = Vec3(-dir.z, 0.f, dir.x) * (recoveries_ % 2 == 1 ? 1.f : -1.f);
        recoverDir_ = glm::normalize(side - dir * 0.6f);
        recoverUntil_ = now + kRecoverSeconds;
        planned_ = false;
      }
      ResetStuckWindow(p, pos);
    }
    return StepResult::Running();
  }

  void End(Pilot& p) override { p.Move(0.f, 0.f); }

  std::string TimeoutReason(Pilot&) const override {
    std::string why =
        "still " + Metres(lastDistance_) + " from " + target_.Describe() + " at " + Xz(lastPos_);
    if (!blocked_.empty()) why += " (" + blocked_ + ")";
    return why;
  }

 private:
  void ResetStuckWindow(Pilot& p, const Vec3& pos) {
    windowStart_ = p.StepTime();
    windowPos_ = pos;
  }

  void Plan(const Vec3& from, const Vec3& goal) {
    planned_ = true;
    plannedFor_ = goal;
    path_.clear();
    next_ = 0;
    straight_ = false;
    engine::NavMesh* nav = engine::NavMesh::Find();
    if (!nav) nav = &engine::NavMesh::Get();  // builds from the scene's static colliders
    // Level geometry switched on (a client site) or moved (truck doors) since the last plan:
    // only the tiles it touches, near this route, are (re)built.
    nav->UpdateAround(from, goal, kRouteMargin);
    Vec3 onMesh;
    if (nav->IsBuilt() && nav->SamplePosition(from, 1.f, onMesh)) {
      // Aim at the floor under the target; an unreachable one still gives the way to the
      // nearest reachable point, and the stop radius decides.
      nav->CalculatePath(from, Vec3(goal.x, from.y, goal.z), path_);
    }
    if (path_.size() < 2) {
      straight_ = true;
      path_ = {goal};
      return;
    }
    next_ = 1;  // the first corner is where we stand
  }

  // Heads along `dir` (world, flat) at `speed`: the move axes relative to the current
  // heading, and a turn towards it so the view follows the walk.
  void Steer(Pilot& p, const engine::FirstPersonController& fpc, const Vec3& dir, float speed) {
    const float yaw = glm::radians(fpc.Yaw());
    const Vec3 right(std::cos(yaw), 0.f, -std::sin(yaw));
    const Vec3 forward(-std::sin(yaw), 0.f, -std::cos(yaw));
    p.Move(glm::dot(dir, right) * speed, glm::dot(dir, forward) * speed);
    if (glm::length(dir) > 1e-4f) TurnTowards(p, DeltaAngle(fpc.Yaw(), HeadingOf(dir)), -p.Pitch());
  }

  Target target_;
  WalkOptions o_;
  std::vector<Vec3> path_;
  size_t next_ = 0;
  bool planned_ = false;
  bool straight_ = false;
  Vec3 plannedFor_{0.f};
  float windowStart_ = 0.f;
  Vec3 windowPos_{0.f};
  int recoveries_ = 0;
  float recoverUntil_ = -1.f;
  Vec3 recoverDir_{0.f};
  float lastDistance_ = 0.f;
  Vec3 lastPos_{0.f};
  std::string blocked_;
};

// --- LookAt -------------------------------------------------------------------------------

class LookAtAction : public Action {
 public:
  LookAtAction(Target target, float tolerance) : target_(std::move(target)), tolerance_(tolerance) {}

  StepResult Tick(Pilot& p) override {
    engine::Camera* eye = p.Eye();
    if (!eye) return StepResult::Fail("no camera to look with");
    const std::optional<Vec3> aim = p.AimPoint(target_);
    if (!aim) return StepResult::Fail("no object " + target_.Describe() + " in the scene");
    const Vec3 d = *aim - eye->Position();
    const float len = glm::length(d);
    if (len < 1e-4f) return StepResult::Done();
    const Vec3 want = d / len;
    const float before = angle_;
    angle_ = glm::degrees(std::acos(std::clamp(glm::dot(want, eye->Forward()), -1.f, 1.f)));
    if (angle_ <= tolerance_) return StepResult::Done();
    // Keep centring while the view still closes in (a ray on the target's very edge is lost
    // by the next small move); when it cannot get closer (a pitch limit), a hit will do.
    engine::SceneObject* o = p.Resolve(target_);
    const bool stalled = angle_ >= before - 0.01f;
    if (stalled && o && !Pilot::CollidersOf(*o).empty() && p.CentreRayHits(*o)) return StepResult::Done();
    engine::FirstPersonController* fpc = p.Player();
    lookOff_ = fpc && !fpc->lookEnabled;
    const float wantPitch = engine::PitchDegrees(want);
    TurnTowards(p, DeltaAngle(p.Yaw(), HeadingOf(want)), wantPitch - p.Pitch());
    return StepResult::Running();
  }

  std::string TimeoutReason(Pilot& p) const override {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", angle_);
    std::string why = "the view is still " + std::string(buf) + " degrees off " + target_.Describe() +
                      "; the centre ray hits " + NameOf(p.CentreRayHit());
    if (lookOff_) why += " (the player's look is switched off)";
    return why;
  }

 private:
  Target target_;
  float tolerance_;
  float angle_ = 180.f;
  bool lookOff_ = false;
};

// --- pointer ------------------------------------------------------------------------------

// Press, hold, drag: find the element, go down on it, optionally hold or move, come up.
class PointerAction : public Action {
 public:
  enum class Mode { Tap, Hold, KeepDown, Drag };

  PointerAction(std::string path, Mode mode, float seconds, Vec2 from = Vec2(0.5f), Vec2 to = Vec2(0.5f))
      : path_(std::move(path)), mode_(mode), seconds_(seconds), from_(from), to_(to) {}

  StepResult Tick(Pilot& p) override {
    engine::UiSystem& ui = engine::UiSystem::Get(p.Engine());
    if (!ui.HasPointerSource())
      return StepResult::Fail("the UI takes no pointer input (it has no pointer source)");
    const float now = p.StepTime();
    switch (phase_) {
      case Phase::Seek: {
        if (!Ready(p, ui)) return StepResult::Running();
        p.PointerDown(at_);
        phase_ = Phase::Down;
        since_ = now;
        return StepResult::Running();
      }
      case Phase::Down: {
        if (!ui.LastPointer().held) {
          if (now - since_ > kPointerRouteWait)
            return StepResult::Fail("the pointer press on '" + path_ + "' never reached the UI");
          return StepResult::Running();
        }
        engine::SceneObject* pressed = ui.PressedObject();
        if (!Reaches(p.Find(path_), pressed))
          return StepResult::Fail("the press on '" + path_ + "' went to " + NameOf(pressed));
        if (mode_ == Mode::KeepDown) {
          kept_ = true;
          return StepResult::Done();
        }
        phase_ = Phase::Held;
        since_ = now;
        [[fallthrough]];
      }
      case Phase::Held: {
        const float held = now - since_;
        if (mode_ == Mode::Drag) {
          const float t = seconds_ > 0.f ? std::clamp(held / seconds_, 0.f, 1.f) : 1.f;
          p.PointerMove(from_ + (toPoint_ - from_) * t);
          if (t < 1.f) return StepResult::Running();
        } else if (mode_ == Mode::Hold && held < seconds_) {
          return StepResult::Running();
        }
        p.PointerUp(mode_ == Mode::Drag ? toPoint_ : at_);
        phase_ = Phase::Up;
        since_ = now;
        return StepResult::Running();
      }
      case Phase::Up: {
        if (ui.LastPointer().held) {
          if (now - since_ > kPointerRouteWait)
            return StepResult::Fail("the pointer release on '" + path_ + "' never reached the UI");
          return StepResult::Running();
        }
        // The UI must have seen the release where the pilot made it: if something else moved
        // the pointer in between (a real mouse), the tap or drag went elsewhere.
        const Vec2 upAt = ui.LastPointer().position;
        const Vec2 meant = mode_ == Mode::Drag ? toPoint_ : at_;
        if (glm::length(upAt - meant) > 0.5f) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "(%.0f, %.0f) instead of (%.0f, %.0f)", upAt.x, upAt.y, meant.x,
                        meant.y);
          return StepResult::Fail("the pointer on '" + path_ + "' was moved: it came up at " + buf);
        }
        return StepResult::Done();
      }
    }
    return StepResult::Running();
  }

  void End(Pilot& p) override {
    if (!kept_ && p.PointerHeld()) p.PointerUp(p.PointerPosition());
  }

  std::string TimeoutReason(Pilot&) const override {
    return waiting_.empty() ? "'" + path_ + "' did not finish its " + ModeName() : waiting_;
  }

 private:
  enum class Phase { Seek, Down, Held, Up };

  const char* ModeName() const {
    switch (mode_) {
      case Mode::Hold:
        return "hold";
      case Mode::Drag:
        return "drag";
      default:
        return "press";
    }
  }

  // The element is there, visible and on top under the press point.
  bool Ready(Pilot& p, engine::UiSystem& ui) {
    engine::SceneObject* o = p.Find(path_);
    if (!o) {
      waiting_ = "no UI element '" + path_ + "'";
      return false;
    }
    if (!engine::UiQuery::IsVisible(path_)) {
      waiting_ = "'" + path_ + "' is not visible";
      return false;
    }
    const Vec2 start = mode_ == Mode::Drag ? from_ : Vec2(0.5f);
    Vec2 end;
    if (!engine::UiQuery::ScreenPoint(path_, start, at_) || !engine::UiQuery::ScreenPoint(path_, to_, end)) {
      waiting_ = "'" + path_ + "' has no screen rectangle";
      return false;
    }
    const engine::UiSystem::Hit hit = ui.HitTest(at_);
    if (!Reaches(o, hit.receiver)) {
      waiting_ = hit.graphic ? "'" + path_ + "' is covered by " + NameOf(hit.graphic->OwnerPtr())
                             : "'" + path_ + "' takes no pointer events";
      return false;
    }
    if (auto* b = o->GetComponent<engine::Button>(); b && !b->IsInteractable()) {
      waiting_ = "'" + path_ + "' is not interactable";
      return false;
    }
    if (mode_ == Mode::Drag) {
      toPoint_ = end;
      from_ = at_;
    }
    waiting_.clear();
    return true;
  }

  std::string path_;
  Mode mode_;
  float seconds_;
  Vec2 from_, to_;
  Vec2 at_{0.f}, toPoint_{0.f};
  Phase phase_ = Phase::Seek;
  float since_ = 0.f;
  bool kept_ = false;
  std::string waiting_;
};

class ReleaseAction : public Action {
 public:
  StepResult Tick(Pilot& p) override {
    engine::UiSystem& ui = engine::UiSystem::Get(p.Engine());
    if (p.PointerHeld()) {
      p.PointerUp(p.PointerPosition());
      return StepResult::Running();
    }
    return ui.LastPointer().held ? StepResult::Running() : StepResult::Done();
  }
  std::string TimeoutReason(Pilot&) const override { return "the pointer release never reached the UI"; }
};

// --- touch --------------------------------------------------------------------------------

Vec2 OnScreen(const Vec2& fraction) {
  return Vec2(fraction.x * static_cast<float>(engine::Screen::Width()),
              fraction.y * static_cast<float>(engine::Screen::Height()));
}

class SwipeAction : public Action {
 public:
  SwipeAction(int finger, Vec2 from, Vec2 to, float seconds, float hold)
      : finger_(finger), from_(from), to_(to), seconds_(seconds), hold_(hold) {}

  StepResult Tick(Pilot& p) override {
    const float now = p.StepTime();
    if (!down_) {
      p.TouchDown(finger_, OnScreen(from_));
      down_ = true;
      return StepResult::Running();
    }
    if (lifted_) return StepResult::Done();
    const float t = seconds_ > 0.f ? std::clamp(now / seconds_, 0.f, 1.f) : 1.f;
    p.TouchMove(finger_, OnScreen(from_ + (to_ - from_) * t));
    if (t < 1.f || now < seconds_ + hold_) return StepResult::Running();
    p.TouchUp(finger_, OnScreen(to_));
    lifted_ = true;
    return StepResult::Running();
  }

  void End(Pilot& p) override {
    if (down_ && !lifted_) p.TouchUp(finger_, OnScreen(to_));
  }

 private:
  int finger_;
  Vec2 from_, to_;
  float seconds_, hold_;
  bool down_ = false, lifted_ = false;
};

class TapAction : public Action {
 public:
  explicit TapAction(std::string path) : path_(std::move(path)) {}

  StepResult Tick(Pilot& p) override {
    engine::UiSystem& ui = engine::UiSystem::Get(p.Engine());
    switch (phase_) {
      case Phase::Seek: {
        engine::SceneObject* o = p.Find(path_);
        if (!o || !engine::UiQuery::IsVisible(path_) || !engine::UiQuery::ScreenPoint(path_, Vec2(0.5f), at_)) {
          waiting_ = "'" + path_ + "' is not on screen";
          return StepResult::Running();
        }
        if (!Reaches(o, ui.HitTest(at_).receiver)) {
          waiting_ = "'" + path_ + "' is covered or takes no pointer events";
          return StepResult::Running();
        }
        p.TouchDown(kFinger, at_);
        phase_ = Phase::Down;
        return StepResult::Running();
      }
      case Phase::Down:
        if (!ui.LastPointer().held) {
          waiting_ = "the tap on '" + path_ + "' never reached the UI";
          return StepResult::Running();
        }
        if (!Reaches(p.Find(path_), ui.PressedObject()))
          return StepResult::Fail("the tap on '" + path_ + "' went to " + NameOf(ui.PressedObject()));
        p.TouchUp(kFinger, at_);
        phase_ = Phase::Up;
        return StepResult::Running();
      case Phase::Up:
        if (ui.LastPointer().held) {
          waiting_ = "the end of the tap on '" + path_ + "' never reached the UI";
          return StepResult::Running();
        }
        return StepResult::Done();
    }
    return StepResult::Running();
  }

  void End(Pilot& p) override {
    if (phase_ == Phase::Down) p.TouchUp(kFinger, at_);
  }

  std::string TimeoutReason(Pilot&) const override {
    return waiting_.empty() ? "the tap on '" + path_ + "' did not finish" : waiting_;
  }

 private:
  enum class Phase { Seek, Down, Up };
  static constexpr int kFinger = 0;
  std::string path_;
  Phase phase_ = Phase::Seek;
  Vec2 at_{0.f};
  std::string waiting_;
};

// --- keys ---------------------------------------------------------------------------------

class KeyAction : public Action {
 public:
  KeyAction(std::string action, float seconds) : action_(std::move(action)), seconds_(seconds) {}

  StepResult Tick(Pilot& p) override {
    if (!down_) {
      const std::vector<engine::KeyCode>& keys = engine::Input::ButtonBinding(action_);
      if (keys.empty()) return StepResult::Fail("no key is bound to '" + action_ + "'");
      key_ = keys.front();
      p.PressKey(key_);
      down_ = true;
      return StepResult::Running();
    }
    if (p.StepTime() < seconds_) return StepResult::Running();
    p.ReleaseKey(key_);
    key_ = engine::KeyCode::None;
    return StepResult::Done();
  }

  void End(Pilot& p) override {
    if (key_ != engine::KeyCode::None) p.ReleaseKey(key_);
  }

 private:
  std::string action_;
  float seconds_;
  bool down_ = false;
  engine::KeyCode key_ = engine::KeyCode::None;
};

// --- waiting ------------------------------------------------------------------------------

class WaitUntilAction : public Action {
 public:
  WaitUntilAction(std::function<bool(Pilot&)> pred, std::function<std::string(Pilot&)> whyNot)
      : pred_(std::move(pred)), whyNot_(std::move(whyNot)) {}
  StepResult Tick(Pilot& p) override {
    return pred_ && pred_(p) ? StepResult::Done() : StepResult::Running();
  }
  std::string TimeoutReason(Pilot& p) const override {
    return whyNot_ ? whyNot_(p) : std::string("the condition never held");
  }

 private:
  std::function<bool(Pilot&)> pred_;
  std::function<std::string(Pilot&)> whyNot_;
};

class WaitAction : public Action {
 public:
  explicit WaitAction(float seconds) : seconds_(seconds) {}
  StepResult Tick(Pilot& p) override {
    return p.StepTime() >= seconds_ ? StepResult::Done() : StepResult::Running();
  }

 private:
  float seconds_;
};

}  // namespace

std::unique_ptr<Action> WalkTo(Target target, WalkOptions options) {
  return std::make_unique<WalkToAction>(std::move(target), options);
}
std::unique_ptr<Action> LookAt(Target target, float toleranceDegrees) {
  return std::make_unique<LookAtAction>(std::move(target), toleranceDegrees);
}
std::unique_ptr<Action> Press(std::string path) {
  return std::make_unique<PointerAction>(std::move(path), PointerAction::Mode::Tap, 0.f);
}
std::unique_ptr<Action> Hold(std::string path, float seconds) {
  return std::make_unique<PointerAction>(std::move(path), PointerAction::Mode::Hold, seconds);
}
std::unique_ptr<Action> HoldDown(std::string path) {
  return std::make_unique<PointerAction>(std::move(path), PointerAction::Mode::KeepDown, 0.f);
}
std::unique_ptr<Action> Release() {
  return std::make_unique<ReleaseAction>();
}
std::unique_ptr<Action> Drag(std::string path, Vec2 from, Vec2 to, float seconds) {
  return std::make_unique<PointerAction>(std::move(path), PointerAction::Mode::Drag, seconds, from, to);
}
std::unique_ptr<Action> Swipe(int finger, Vec2 from, Vec2 to, float seconds, float holdSeconds) {
  return std::make_unique<SwipeAction>(finger, from, to, seconds, holdSeconds);
}
std::unique_ptr<Action> Tap(std::string path) {
  return std::make_unique<TapAction>(std::move(path));
}
std::unique_ptr<Action> Key(std::string action) {
  return std::make_unique<KeyAction>(std::move(action), 0.f);
}
std::unique_ptr<Action> KeyHold(std::string action, float seconds) {
  return std::make_unique<KeyAction>(std::move(action), seconds);
}
std::unique_ptr<Action> WaitUntil(std::function<bool(Pilot&)> predicate,
                                  std::function<std::string(Pilot&)> whyNot) {
  return std::make_unique<WaitUntilAction>(std::move(predicate), std::move(whyNot));
}
std::unique_ptr<Action> Wait(float seconds) {
  return std::make_unique<WaitAction>(seconds);
}

}  // namespace game::autoplay
