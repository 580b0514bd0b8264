#include "game/autoplay/step_watch.h"

#include <charconv>

namespace game::autoplay {

std::optional<StepWatch> StepWatch::Parse(const std::string& spec) {
  StepWatch w;
  std::string rest = spec;
  // "+Ss" at the end is the delay; a '+' inside a step's name without it stays part of the text.
  if (const size_t plus = rest.rfind('+'); plus != std::string::npos && rest.size() > plus + 2 && rest.back() == 's') {
    const std::string seconds = rest.substr(plus + 1, rest.size() - plus - 2);
    double d = -1.0;
    auto [end, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), d);
    if (ec != std::errc() || end != seconds.data() + seconds.size() || !(d >= 0.0) || d > 3600.0) return std::nullopt;
    w.delay_ = d;
    rest = rest.substr(0, plus);
  }
  w.text_ = rest;
  if (const size_t hash = rest.rfind('#'); hash != std::string::npos) {
    const std::string count = rest.substr(hash + 1);
    int n = 0;
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (ec != std::errc() || end != count.data() + count.size() || n < 1) return std::nullopt;
    w.text_ = rest.substr(0, hash);
    w.occurrence_ = n;
  }
  if (w.text_.empty()) return std::nullopt;
  return w;
}

bool StepWatch::Reached(const std::string& currentStep, double now) {
  if (reached_) return true;
  if (!entered_ && currentStep != last_) {
    last_ = currentStep;
    if (currentStep.find(text_) != std::string::npos && ++seen_ == occurrence_) {
      entered_ = true;
      enteredAt_ = now;
    }
  }
  // Once entered, the delay counts even if the run has moved on to a later step meanwhile.
  if (entered_ && now - enteredAt_ >= delay_) reached_ = true;
  return reached_;
}

}  // namespace game::autoplay
