/*
 * Turns a scenario's chained calls into an ordered list of steps, each with a name, a timeout and
 * an action. Each method here ends up in Add, which appends one step and returns the same Script,
 * so call order is step order. The free functions that make the actions share the methods' names
 * and need autoplay:: in front; without it the member would be found instead.
 */
#include "game/autoplay/script.h"

#include <algorithm>

namespace game::autoplay {

Script& Script::Add(std::string name, float timeout, std::unique_ptr<Action> action) {
  Step step;
  step.name = std::move(name);
  step.timeout = timeout;
  step.action = std::move(action);
  steps_.push_back(std::move(step));
  return *this;
}

Script& Script::WalkTo(std::string name, Target target, float stopRadius, float timeout) {
  WalkOptions o;
  o.stopRadius = stopRadius;
  return WalkTo(std::move(name), std::move(target), o, timeout);
}

Script& Script::WalkTo(std::string name, Target target, WalkOptions options, float timeout) {
  return Add(std::move(name), timeout, autoplay::WalkTo(std::move(target), options));
}

Script& Script::LookAt(std::string name, Target target, float timeout, float toleranceDegrees) {
  return Add(std::move(name), timeout, autoplay::LookAt(std::move(target), toleranceDegrees));
}

Script& Script::Press(std::string name, std::string path, float timeout) {
  return Add(std::move(name), timeout, autoplay::Press(std::move(path)));
}

Script& Script::Hold(std::string name, std::string path, float seconds, float timeout) {
  // The timeout is at least a second longer than the hold: 1.6 s keeps the default 5 s, while 6 s
  // gets 7 s.
  return Add(std::move(name), std::max(timeout, seconds + 1.f), autoplay::Hold(std::move(path), seconds));
}

Script& Script::HoldDown(std::string name, std::string path, float timeout) {
  return Add(std::move(name), timeout, autoplay::HoldDown(std::move(path)));
}

Script& Script::Release(std::string name, float timeout) {
  return Add(std::move(name), timeout, autoplay::Release());
}

Script& Script::Drag(std::string name, std::string path, engine::Vec2 from, engine::Vec2 to, float seconds,
                     float timeout) {
  return Add(std::move(name), std::max(timeout, seconds + 1.f),
             autoplay::Drag(std::move(path), from, to, seconds));
}

Script& Script::Key(std::string name, std::string action, float timeout) {
  return Add(std::move(name), timeout, autoplay::Key(std::move(action)));
}

Script& Script::KeyHold(std::string name, std::string action, float seconds, float timeout) {
  return Add(std::move(name), std::max(timeout, seconds + 1.f),
             autoplay::KeyHold(std::move(action), seconds));
}

Script& Script::WaitUntil(std::string name, std::function<bool()> predicate, float timeout,
                          std::function<std::string()> whyNot) {
  std::function<std::string(Pilot&)> why;
  // An empty whyNot must stay empty: wrapped, it would look callable and throw when called.
  if (whyNot) why = [whyNot = std::move(whyNot)](Pilot&) { return whyNot(); };
  // The lambda takes a Pilot, so this reaches the other overload instead of calling itself. An
  // empty predicate counts as false, so its step can only time out.
  return WaitUntil(
      std::move(name), [predicate = std::move(predicate)](Pilot&) { return predicate && predicate(); },
      timeout, std::move(why));
}

Script& Script::WaitUntil(std::string name, std::function<bool(Pilot&)> predicate, float timeout,
                          std::function<std::string(Pilot&)> whyNot) {
  return Add(std::move(name), timeout, autoplay::WaitUntil(std::move(predicate), std::move(whyNot)));
}

Script& Script::Wait(std::string name, float seconds) {
  // The spare second lets the wait finish before its own timeout: 0.5 s gets 1.5 s.
  return Add(std::move(name), seconds + 1.f, autoplay::Wait(seconds));
}

}  // namespace game::autoplay

namespace game::autoplay {

Script& Script::Do(std::string name, std::function<void()> fn) {
  // The predicate is used for its side effect; returning true on the first check ends the step, so
  // fn is not run again.
  return Add(std::move(name), 1.f, autoplay::WaitUntil([fn = std::move(fn)](Pilot&) {
               if (fn) fn();
               return true;
             }));
}

}  // namespace game::autoplay
