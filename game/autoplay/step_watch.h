#pragma once
// StepWatch: recognises the moment a scripted run enters a given step, for taking a picture
// mid-run ("--screenshot-at 'press interact#5'": the fifth time a step whose name contains
// "press interact" begins; "press interact#5+0.3s": 0.3 s after that entry, for what a step's
// first frames do not show yet, such as a marker that appears once the step has begun).
#include <optional>
#include <string>

namespace game::autoplay {

class StepWatch {
 public:
  // "TEXT", "TEXT#N" (N >= 1), either followed by "+Ss" (S >= 0 seconds); nullopt for an empty
  // text, a bad count or a bad delay.
  static std::optional<StepWatch> Parse(const std::string& spec);

  // Fed the current step's name and the clock (seconds) once per frame; true from the first frame
  // at least the delay after the wanted entry began.
  bool Reached(const std::string& currentStep, double now = 0.0);

  const std::string& Text() const { return text_; }
  int Occurrence() const { return occurrence_; }
  double Delay() const { return delay_; }

 private:
  std::string text_;
  int occurrence_ = 1;
  double delay_ = 0.0;
  int seen_ = 0;
  double enteredAt_ = 0.0;
  bool entered_ = false;
  std::string last_;
  bool reached_ = false;
};

}  // namespace game::autoplay
