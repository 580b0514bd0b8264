#include "game/autoplay/step_watch.h"

#include <charconv>

namespace game::autoplay {

std::optional<StepWatch> StepWatch::Parse(const std::string& spec) {
  StepWatch w;
  w.text_ = spec;
  if (const size_t hash = spec.rfind('#'); hash != std::string::npos) {
    const std::string count = spec.substr(hash + 1);
    int n = 0;
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (ec != std::errc() || end != count.data() + count.size() || n < 1) return std::nullopt;
    w.text_ = spec.substr(0, hash);
    w.occurrence_ = n;
  }
  if (w.text_.empty()) return std::nullopt;
  return w;
}

bool StepWatch::Reached(const std::string& currentStep) {
  if (reached_) return true;
  if (currentStep != last_) {
    last_ = currentStep;
    if (currentStep.find(text_) != std::string::npos && ++seen_ == occurrence_) reached_ = true;
  }
  return reached_;
}

}  // namespace game::autoplay
