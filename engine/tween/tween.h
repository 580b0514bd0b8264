#pragma once
// Tweens: value animations bound to a target object. A tween dies with its target (killed
// without completion). Defaults: ease OutQuad, one loop, scaled game time, auto-kill at the
// end. Factories return the tween for chaining; keep a Ref<Tween> to control it later.
//
//   tw::Move(*obj, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine {

class SceneObject;
class TweenManager;

enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode { Shortest, Beyond360 };

class Tween : public Object {
 public:
  Tween() = default;
  ~Tween() override = default;

  Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
  Tween& SetOvershoot(float s) { overshoot_ = s; return *this; }
  Tween& SetFlashes(int n) { flashes_ = n; return *this; }
  // loops: -1 = endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
  }
  Tween& SetDelay(float seconds) { delay_ = seconds < 0.f ? 0.f : seconds; return *this; }
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true) { relative_ = relative; return *this; }
  Tween& SetIgnoreTimeScale(bool ignore = true) { unscaled_ = ignore; return *this; }
  Tween& SetAutoKill(bool autoKill) { autoKill_ = autoKill; return *this; }
  Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
  Tween& OnStart(std::function<void()> fn) { onStart_ = std::move(fn); return *this; }
  Tween& OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return *this; }
  Tween& OnKill(std::function<void()> fn) { onKill_ = std::move(fn); return *this; }
  // Bind to a target: when it is destroyed (or being destroyed) the tween is killed.
  Tween& SetTarget(Object* target);

  // complete = true jumps to the end value and calls OnComplete first.
  void Kill(bool complete = false);
  void Pause() { playing_ = false; }
  void Play() { playing_ = true; }
  void Restart();
  void Complete() { Kill(true); }
  bool IsPlaying() const { return playing_ && alive_; }
  bool IsAlive() const { return alive_; }
  bool IsComplete() const { return completed_; }
  float Duration() const { return duration_; }
  // Delay plus all loops; infinite for endless loops.
  float TotalDuration() const;
  float Elapsed() const { return elapsed_; }
  bool IgnoresTimeScale() const { return unscaled_; }
  LoopType Loop() const { return loopType_; }
  int Loops() const { return loops_; }
  Tween& SetDuration(float seconds) { duration_ = seconds < 0.f ? 0.f : seconds; return *this; }
  Object* Target() const { return target_.Get(); }
  bool TargetGone() const;

  // Sets the play head (delay included) and applies the value.
  void Goto(float elapsed);
  // Advances by dt; true when the tween is finished and can be removed.
  bool Advance(float dt);

 protected:
  friend class TweenManager;
  friend class TweenSequence;
  // Read start values (first time the tween applies).
  virtual void Capture() {}
  // progress = eased 0..1 within the loop (may overshoot); loop = loop index; backwards
  // for the odd loops of a yoyo.
  virtual void Apply(float progress, int loop, bool backwards) = 0;
  void Finish(bool callComplete);

  float duration_ = 0.f;
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = 1.70158f;
  int flashes_ = 2;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  float delay_ = 0.f;
  bool relative_ = false;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool playing_ = true;
  bool alive_ = true;
  bool captured_ = false;
  bool started_ = false;
  bool completed_ = false;
  float elapsed_ = 0.f;
  bool hasTarget_ = false;
  // What the target is, found once in SetTarget: the per-frame check needs no dynamic_cast.
  enum class TargetKind : uint8_t { Plain, SceneObject, Component } targetKind_ = TargetKind::Plain;
  Ref<Object> target_;
  std::function<void()> onComplete_, onStart_, onUpdate_, onKill_;
};

// A tween whose capture and apply steps are functions (every built-in kind is one).
class FunctionTween : public Tween {
 public:
  std::function<void(bool relative)> capture;
  std::function<void(float progress, int loop, bool backwards)> apply;

 protected:
  void Capture() override {
    if (capture) capture(relative_);
  }
  void Apply(float p, int loop, bool backwards) override {
    if (apply) apply(p, loop, backwards);
  }
};

// A timeline of tweens and callbacks, itself a tween (linear time).
class TweenSequence : public Tween {
 public:
  TweenSequence() { ease_ = Ease::Linear; }
  TweenSequence& Append(Tween& t);
  TweenSequence& Join(Tween& t);  // starts with the previously appended one
  TweenSequence& Insert(float at, Tween& t);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> fn);
  TweenSequence& InsertCallback(float at, std::function<void()> fn);

 protected:
  void Apply(float progress, int loop, bool backwards) override;

 private:
  struct Item {
    float at;
    std::unique_ptr<Tween> tween;  // null for a callback
    std::function<void()> callback;
    bool fired = false;
  };
  void Add(float at, Tween& t);
  std::vector<Item> items_;
  float lastStart_ = 0.f;
  int lastLoop_ = -1;
  float lastTime_ = -1.f;
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  template <class T>
  T& Create() {
    auto t = std::make_unique<T>();
    T& ref = *t;
    tweens_.push_back(std::move(t));
    return ref;
  }
  // Hands a tween over to a sequence.
  std::unique_ptr<Tween> Detach(Tween& t);
  void Advance(float dt, float unscaledDt);
  void KillAll(bool complete);
  // Kills every tween bound to this target.
  int Kill(Object* target, bool complete = false);
  size_t Count() const;

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
  int advancing_ = 0;
};

// The tween factories.
namespace tw {
Tween& Move(SceneObject& o, const Vec3& to, float duration);
Tween& LocalMove(SceneObject& o, const Vec3& to, float duration);
Tween& MoveY(SceneObject& o, float to, float duration);
Tween& LocalMoveY(SceneObject& o, float to, float duration);
// Euler degrees. Shortest: the short way to the end rotation; Beyond360: the angles are
// interpolated as numbers, so 0 -> 720 spins twice.
Tween& Rotate(SceneObject& o, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Shortest);
Tween& LocalRotate(SceneObject& o, const Vec3& eulerTo, float duration,
                   RotateMode mode = RotateMode::Shortest);
Tween& Scale(SceneObject& o, const Vec3& to, float duration);
Tween& Scale(SceneObject& o, float to, float duration);
// Arcs to `to` with `jumps` hops of height `power`.
Tween& Jump(SceneObject& o, const Vec3& to, float power, int jumps, float duration);
// Random offsets around the start, `vibrato` per second, within `randomness` degrees of the
// previous direction; fades out when asked; ends back at the start.
Tween& ShakePosition(SceneObject& o, float duration, const Vec3& strength, int vibrato = 10,
                     float randomness = 90.f, bool fadeOut = true);
Tween& ShakeScale(SceneObject& o, float duration, const Vec3& strength, int vibrato = 10,
                  float randomness = 90.f, bool fadeOut = true);
// Generic values. `target` (may be null) bounds the tween's life.
Tween& To(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
          float duration);
Tween& To(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
          float duration);
Tween& To(Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
          float duration);
Tween& To(Object* target, std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 to,
          float duration);
// A float from `from` to `to`, handed to `set` every frame.
Tween& Float(Object* target, float from, float to, float duration, std::function<void(float)> set);
// A pause that only calls back (delayed calls).
Tween& DelayedCall(Object* target, float seconds, std::function<void()> fn);
TweenSequence& NewSequence(Object* target = nullptr);
// Kills every tween bound to this target.
int Kill(Object* target, bool complete = false);
}  // namespace tw

}  // namespace engine
