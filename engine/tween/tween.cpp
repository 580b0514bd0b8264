/*
 * Runs time-based animations of scene objects and plain values. The tw factories create tweens in
 * the engine's TweenManager, whose Advance steps each live one through Tween::Advance to Goto,
 * which turns elapsed time into a loop number and eased progress for Apply. Start values are
 * captured at the first Goto past the delay, not at creation. A TweenSequence is itself a tween:
 * it takes its children out of the manager and drives them with Goto from its own time. Dead
 * tweens stay in the list until a sweep outside any running pass, so callbacks may kill or add
 * tweens.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"

namespace engine {

// ---- Tween ------------------------------------------------------------------------------

Tween& Tween::SetTarget(Object* target) {
  // Kept apart from target_ so that TargetGone can tell a tween that never had a target from one
  // whose target has since gone.
  hasTarget_ = target != nullptr;
  target_ = target;
  // The kind is settled here once, which lets TargetGone use a plain static_cast on each step.
  targetKind_ = dynamic_cast<SceneObject*>(target) ? TargetKind::SceneObject
                : dynamic_cast<Component*>(target) ? TargetKind::Component
                                                   : TargetKind::Plain;
  return *this;
}

// An object already marked as destroying counts as gone, even though its handle still resolves.
bool Tween::TargetGone() const {
  if (!hasTarget_) return false;
  Object* t = target_.Get();
  if (!t) return true;
  switch (targetKind_) {
    case TargetKind::SceneObject: return static_cast<SceneObject*>(t)->IsDestroying();
    case TargetKind::Component: return static_cast<Component*>(t)->IsDestroying();
    case TargetKind::Plain: return false;
  }
  return false;
}

// Includes the delay: 0.5 s of delay and 3 loops of 2 s give 6.5.
float Tween::TotalDuration() const {
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return delay_ + duration_ * static_cast<float>(loops_);
}

// Leaves started_ and captured_ as they are, so a replay uses the first run's start values and
// doesn't call onStart_ again. A killed tween stays dead, since Goto returns at once.
void Tween::Restart() {
  elapsed_ = 0.f;
  completed_ = false;
  playing_ = true;
  Goto(0.f);
}

void Tween::Finish(bool callComplete) {
  if (!completed_) {
    completed_ = true;
    if (callComplete && onComplete_) {
      // Runs a copy, so the callback can replace onComplete_ without destroying the function being
      // executed.
      auto fn = onComplete_;
      fn();
    }
  }
  // alive_ is tested after the callback, which may itself have killed the tween.
  if (autoKill_ && alive_) {
    alive_ = false;
    if (onKill_) onKill_();
  }
}

// Moves to an absolute time that includes the delay. The order is fixed: onStart_, capture, apply,
// onUpdate_, then Finish, so completion callbacks see the final value.
void Tween::Goto(float e) {
  if (!alive_) return;
  elapsed_ = e;
  if (e < delay_) return;
  float local = e - delay_;
  if (!started_) {
    started_ = true;
    if (onStart_) onStart_();
  }
  if (!captured_) {
    captured_ = true;
    Capture();
  }
  auto applyAt = [&](int loop, float t) {
    // Time is mirrored before easing, so an odd yoyo loop retraces the same curve. Two yoyo loops
    // therefore end at progress Evaluate(0), back at the start.
    bool backwards = loopType_ == LoopType::Yoyo && (loop % 2 == 1);
    float p = Evaluate(ease_, backwards ? 1.f - t : t, overshoot_, flashes_);
    Apply(p, loop, backwards);
  };
  // Handled apart because the loop arithmetic below divides by duration_. An endless tween of zero
  // length also finishes here, on loop 0.
  if (duration_ <= 0.f) {
    applyAt(loops_ > 0 ? loops_ - 1 : 0, 1.f);
    if (onUpdate_) onUpdate_();
    Finish(true);
    return;
  }
  float total = loops_ < 0 ? std::numeric_limits<float>::infinity() : duration_ * static_cast<float>(loops_);
  if (local >= total) {
    // Applies t = 1 of the last loop, so a large time step still lands on the end value.
    applyAt(loops_ - 1, 1.f);
    if (onUpdate_) onUpdate_();
    Finish(true);
    return;
  }
  // With a duration of 2, a local time of 5 is loop 2 at t = 0.5.
  int loop = static_cast<int>(std::floor(local / duration_));
  float t = (local - static_cast<float>(loop) * duration_) / duration_;
  applyAt(loop, t);
  if (onUpdate_) onUpdate_();
}

// Returns true once the tween is dead; a paused one returns false and keeps its elapsed time.
bool Tween::Advance(float dt) {
  if (!alive_) return true;
  if (!playing_) return false;
  Goto(elapsed_ + dt);
  return !alive_;
}

void Tween::Kill(bool complete) {
  if (!alive_) return;
  if (complete && !completed_) {
    // Endless tweens have no last loop to jump to, so completing one applies the end of its first
    // loop.
    if (loops_ < 0) {
      if (!captured_) {
        captured_ = true;
        Capture();
      }
      Apply(Evaluate(ease_, 1.f, overshoot_, flashes_), 0, false);
      completed_ = true;
      if (onComplete_) onComplete_();
    } else {
      bool keep = autoKill_;
      // With autoKill_ off, the Finish reached through Goto completes the tween but leaves it
      // alive; its end comes at the bottom of this method.
      autoKill_ = false;
      Goto(TotalDuration());
      autoKill_ = keep;
      if (!completed_) Finish(true);
    }
  }
  alive_ = false;
  if (onKill_) onKill_();
}

// ---- TweenSequence ----------------------------------------------------------------------

void TweenSequence::Add(float at, Tween& t) {
  auto owned = Engine::Current().Tweens().Detach(t);
  if (!owned) return;
  // Children must outlive their own completion, because a looping sequence plays them again.
  owned->autoKill_ = false;
  // An endless child counts as one loop; its infinite total would make the sequence endless too.
  float len = owned->loops_ < 0 ? owned->delay_ + owned->duration_ : owned->TotalDuration();
  duration_ = std::max(duration_, at + len);
  items_.push_back(Item{at, std::move(owned), {}, false});
}

TweenSequence& TweenSequence::Append(Tween& t) {
  // Remembered for Join. After appending 1 s and then 2 s, a joined tween starts at 1, beside the
  // second.
  lastStart_ = duration_;
  Add(duration_, t);
  return *this;
}
TweenSequence& TweenSequence::Join(Tween& t) {
  Add(lastStart_, t);
  return *this;
}
TweenSequence& TweenSequence::Insert(float at, Tween& t) {
  Add(at, t);
  return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
  // Only moves the end, which is where the next Append starts; a Join still goes to the last
  // appended tween.
  duration_ += std::max(0.f, seconds);
  return *this;
}
TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
  items_.push_back(Item{duration_, nullptr, std::move(fn), false});
  return *this;
}
TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> fn) {
  items_.push_back(Item{at, nullptr, std::move(fn), false});
  duration_ = std::max(duration_, at);
  return *this;
}

void TweenSequence::Apply(float progress, int loop, bool backwards) {
  // Clamped because back curves give progress outside 0..1.
  float time = std::clamp(progress, 0.f, 1.f) * duration_;
  (void)backwards;  // a yoyo's progress is already mirrored
  // A new loop re-arms callbacks and children, so that each can fire or complete again.
  if (loop != lastLoop_) {
    lastLoop_ = loop;
    for (auto& it : items_) {
      it.fired = false;
      if (it.tween) it.tween->completed_ = false;
    }
  }
  for (auto& it : items_) {
    if (it.tween) {
      float local = time - it.at;
      // A child not yet reached must not capture its start early, before earlier items have moved
      // the object. One already captured is still driven, with its time clamped to 0, when time
      // runs back past its start.
      if (local < 0.f && !it.tween->captured_) continue;
      float len = it.tween->loops_ < 0 ? it.tween->delay_ + it.tween->duration_ : it.tween->TotalDuration();
      local = std::clamp(local, 0.f, len);
      // Goto does nothing on a dead tween, so a child that was killed is revived first.
      it.tween->alive_ = true;
      it.tween->Goto(local);
    } else if (!it.fired && time >= it.at) {
      it.fired = true;
      if (it.callback) it.callback();
    }
  }
  lastTime_ = time;
}

// ---- TweenManager -----------------------------------------------------------------------

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// Leaves a null slot instead of erasing, so indexes stay valid during a running pass. The loops
// over tweens_ therefore test for null.
std::unique_ptr<Tween> TweenManager::Detach(Tween& t) {
  for (auto& p : tweens_) {
    if (p.get() == &t) {
      auto out = std::move(p);  // the empty slot is swept after the current pass
      return out;
    }
  }
  return nullptr;
}

void TweenManager::Advance(float dt, float unscaledDt) {
  ++advancing_;
  // The count is fixed up front, so tweens appended by callbacks wait for the next pass. Indexing
  // also survives the vector growing, which iterators would not.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (!t || !t->alive_) continue;
    // Checked before stepping, because the factories' closures use bare Node pointers. The tween
    // ends without onComplete_ or onKill_.
    if (t->TargetGone()) {
      t->alive_ = false;
      continue;
    }
    t->Advance(t->unscaled_ ? unscaledDt : dt);
  }
  --advancing_;
  // Only the outermost pass sweeps; erasing in a nested one would shift slots under the outer loop
  // and could free the tween whose callback is running.
  if (advancing_ == 0) {
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || !t->alive_; });
  }
}

void TweenManager::KillAll(bool complete) {
  // size() is read again each time, so tweens added by kill callbacks are reached too.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]) tweens_[i]->Kill(complete);
  }
  if (advancing_ == 0) {
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || !t->alive_; });
  }
}

// Matches a tween's own target only: children of a sequence are not in this list, and tweens
// without a target never match. Killed ones stay until the next sweep.
int TweenManager::Kill(Object* target, bool complete) {
  int n = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t && t->alive_ && t->hasTarget_ && t->target_.Get() == target) {
      t->Kill(complete);
      ++n;
    }
  }
  return n;
}

size_t TweenManager::Count() const {
  size_t n = 0;
  for (auto& t : tweens_) n += (t && t->alive_) ? 1 : 0;
  return n;
}

// ---- factories --------------------------------------------------------------------------

namespace tw {
namespace {

// The manager owns the tween, so the reference holds only until the tween is swept.
FunctionTween& Make(Object* target, float duration) {
  auto& t = Engine::Current().Tweens().Create<FunctionTween>();
  t.SetDuration(duration);
  t.SetTarget(target);
  return t;
}

// Builds a tween from a getter and a setter. Both closures share one State: capture fills it and
// apply reads it.
template <class V>
Tween& ValueTween(Object* target, std::function<V()> get, std::function<void(V)> set, V to, float duration) {
  auto& t = Make(target, duration);
  struct State {
    V start{}, end{};
  };
  auto st = std::make_shared<State>();
  t.capture = [st, get, to](bool relative) {
    st->start = get();
    st->end = relative ? st->start + to : to;
  };
  // Holding &t works because this closure lives inside t, and moving the owning pointer into a
  // sequence doesn't move the tween itself.
  t.apply = [st, set, &t](float p, int loop, bool) {
    V delta = st->end - st->start;
    // Incremental loops continue from where the last one ended: from 0 to 10, loop 2 at p = 0.5
    // gives 25.
    float base = t.Loop() == LoopType::Incremental ? static_cast<float>(loop) : 0.f;
    set(st->start + delta * (base + p));
  };
  return t;
}

}  // namespace

Tween& Move(SceneObject& o, const Vec3& to, float d) {
  Node* n = &o.node();
  return ValueTween<Vec3>(&o, [n] { return n->Position(); }, [n](Vec3 v) { n->SetPosition(v); }, to, d);
}
Tween& LocalMove(SceneObject& o, const Vec3& to, float d) {
  Node* n = &o.node();
  return ValueTween<Vec3>(&o, [n] { return n->LocalPosition(); }, [n](Vec3 v) { n->SetLocalPosition(v); }, to, d);
}
Tween& MoveY(SceneObject& o, float to, float d) {
  Node* n = &o.node();
  return ValueTween<float>(
      &o, [n] { return n->Position().y; },
      [n](float y) {
        // Reads the whole position on each step and replaces only y, so another tween can move x
        // and z meanwhile.
        Vec3 p = n->Position();
        p.y = y;
        n->SetPosition(p);
      },
      to, d);
}
Tween& LocalMoveY(SceneObject& o, float to, float d) {
  Node* n = &o.node();
  return ValueTween<float>(
      &o, [n] { return n->LocalPosition().y; },
      [n](float y) {
        Vec3 p = n->LocalPosition();
        p.y = y;
        n->SetLocalPosition(p);
      },
      to, d);
}

namespace {
Tween& RotateImpl(SceneObject& o, const Vec3& to, float d, RotateMode mode, bool local) {
  Node* n = &o.node();
  auto& t = Make(&o, d);
  struct State {
    Quat qs, qe;
    Vec3 es, ee;
  };
  auto st = std::make_shared<State>();
  t.capture = [st, n, to, local](bool relative) {
    st->qs = local ? n->LocalRotation() : n->Rotation();
    // Multiplying on the right makes a relative turn act about the object's own axes.
    st->qe = relative ? st->qs * FromEuler(to) : FromEuler(to);
    st->es = local ? n->LocalEulerAngles() : n->EulerAngles();
    st->ee = relative ? st->es + to : to;
  };
  t.apply = [st, n, mode, local, &t](float p, int loop, bool) {
    float base = t.Loop() == LoopType::Incremental ? static_cast<float>(loop) : 0.f;
    Quat q;
    if (mode == RotateMode::Shortest) {
      Quat step = st->qe * glm::inverse(st->qs);
      Quat start = st->qs;
      // Each finished incremental loop adds one more full step to the starting rotation.
      for (int i = 0; i < static_cast<int>(base); ++i) start = step * start;
      q = glm::slerp(start, step * start, p);
    } else {
      // Interpolating the angles keeps whole turns, which slerp would lose because start and end
      // are then the same rotation.
      q = FromEuler(st->es + (st->ee - st->es) * (base + p));
    }
    if (local) {
      n->SetLocalRotation(q);
    } else {
      n->SetRotation(q);
    }
  };
  return t;
}
}  // namespace

Tween& Rotate(SceneObject& o, const Vec3& to, float d, RotateMode mode) { return RotateImpl(o, to, d, mode, false); }
Tween& LocalRotate(SceneObject& o, const Vec3& to, float d, RotateMode mode) {
  return RotateImpl(o, to, d, mode, true);
}

Tween& Scale(SceneObject& o, const Vec3& to, float d) {
  Node* n = &o.node();
  return ValueTween<Vec3>(&o, [n] { return n->LocalScale(); }, [n](Vec3 v) { n->SetLocalScale(v); }, to, d);
}
Tween& Scale(SceneObject& o, float to, float d) { return Scale(o, Vec3(to), d); }

Tween& Jump(SceneObject& o, const Vec3& to, float power, int jumps, float d) {
  Node* n = &o.node();
  auto& t = Make(&o, d);
  auto st = std::make_shared<std::pair<Vec3, Vec3>>();
  jumps = std::max(1, jumps);
  t.capture = [st, n, to](bool relative) {
    st->first = n->Position();
    st->second = relative ? st->first + to : to;
  };
  t.apply = [st, n, power, jumps](float p, int, bool) {
    Vec3 pos = st->first + (st->second - st->first) * p;
    float hop = std::fmod(std::clamp(p, 0.f, 1.f) * static_cast<float>(jumps), 1.f);
    if (p >= 1.f) hop = 0.f;
    // 4h(1-h) is a parabola that peaks at 1 for h = 0.5, so `power` is the height of a hop. With 2
    // jumps, p = 0.25 is the top of the first.
    pos.y += power * 4.f * hop * (1.f - hop);
    n->SetPosition(pos);
  };
  t.SetEase(Ease::Linear);
  return t;
}

namespace {
// Capture draws a random path of offsets, and apply walks it in straight segments around the start
// value.
Tween& ShakeImpl(SceneObject& o, float d, const Vec3& strength, int vibrato, float randomness, bool fadeOut,
                 bool scale) {
  Node* n = &o.node();
  auto& t = Make(&o, d);
  struct State {
    Vec3 start;
    std::vector<Vec3> points;
  };
  auto st = std::make_shared<State>();
  t.capture = [=](bool) {
    st->start = scale ? n->LocalScale() : n->LocalPosition();
    // A shake of 0.5 s at vibrato 10 gets 5 points: four random ones, faded by 1, 0.75, 0.5 and
    // 0.25, and a closing zero.
    int count = std::max(2, static_cast<int>(std::round(d * static_cast<float>(std::max(1, vibrato)))));
    st->points.clear();
    Vec3 dir(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
    // normalize divides by the length, so a nearly zero vector is replaced by a fixed one.
    if (glm::length(dir) < 1e-3f) dir = Vec3(1, 0, 0);
    dir = glm::normalize(dir);
    for (int i = 0; i < count - 1; ++i) {
      float fade = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.f;
      st->points.push_back(dir * strength * fade);
      // Next direction: roughly opposite, turned by up to `randomness` degrees.
      Vec3 axis(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
      if (glm::length(axis) < 1e-3f) axis = Vec3(0, 1, 0);
      float angle = Random::Range(-randomness, randomness);
      dir = glm::normalize(AngleAxis(angle, glm::normalize(axis)) * -dir);
    }
    st->points.push_back(Vec3(0.f));
  };
  t.apply = [=](float p, int, bool) {
    p = std::clamp(p, 0.f, 1.f);
    size_t count = st->points.size();
    float f = p * static_cast<float>(count);
    // With 5 points, p = 0.5 gives f = 2.5: halfway from point 1 to point 2. The min covers p = 1,
    // where f equals count.
    size_t k = std::min(count - 1, static_cast<size_t>(f));
    Vec3 a = k == 0 ? Vec3(0.f) : st->points[k - 1];
    Vec3 b = st->points[k];
    Vec3 off = a + (b - a) * (f - static_cast<float>(k));
    if (p >= 1.f) off = Vec3(0.f);
    if (scale) {
      n->SetLocalScale(st->start + off);
    } else {
      n->SetLocalPosition(st->start + off);
    }
  };
  t.SetEase(Ease::Linear);
  return t;
}
}  // namespace

Tween& ShakePosition(SceneObject& o, float d, const Vec3& s, int v, float r, bool f) {
  return ShakeImpl(o, d, s, v, r, f, false);
}
Tween& ShakeScale(SceneObject& o, float d, const Vec3& s, int v, float r, bool f) {
  return ShakeImpl(o, d, s, v, r, f, true);
}

Tween& To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float d) {
  return ValueTween<float>(target, std::move(get), std::move(set), to, d);
}
Tween& To(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float d) {
  return ValueTween<Vec2>(target, std::move(get), std::move(set), to, d);
}
Tween& To(Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d) {
  return ValueTween<Vec3>(target, std::move(get), std::move(set), to, d);
}
Tween& To(Object* target, std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 to, float d) {
  return ValueTween<Vec4>(target, std::move(get), std::move(set), to, d);
}

Tween& Float(Object* target, float from, float to, float d, std::function<void(float)> set) {
  // The getter returns a constant, so the tween starts at `from` whatever the target's current
  // value is.
  return ValueTween<float>(target, [from] { return from; }, std::move(set), to, d);
}

// The duration is the wait and onComplete_ makes the call. Killing it with `complete` runs fn at
// once; a plain kill, or the target going away first, drops it.
Tween& DelayedCall(Object* target, float seconds, std::function<void()> fn) {
  auto& t = Make(target, seconds);
  t.SetEase(Ease::Linear);
  t.OnComplete(std::move(fn));
  return t;
}

// The target ties the whole sequence to an object: the manager drops it when that object goes, and
// Kill finds it by that target.
TweenSequence& NewSequence(Object* target) {
  auto& s = Engine::Current().Tweens().Create<TweenSequence>();
  s.SetTarget(target);
  return s;
}

int Kill(Object* target, bool complete) { return Engine::Current().Tweens().Kill(target, complete); }

}  // namespace tw
}  // namespace engine
