#pragma once
// StepWatch: recognises the moment a scripted run enters a given step, for taking a picture
// mid-run ("--screenshot-at 'press interact#5'": the fifth time a step whose name contains
// "press interact" begins).
#include <optional>
#include <string>

namespace game::autoplay {

class StepWatch {
 public:
  // "TEXT" or "TEXT#N" (N >= 1); nullopt for an empty text or a bad count.
  static std::optional<StepWatch> Parse(const std::string& spec);

  // Fed the current step's name once per frame; true from the frame the wanted entry begins.
  bool Reached(const std::string& currentStep);

  const std::string& Text() const { return text_; }
  int Occurrence() const { return occurrence_; }

 private:
  std::string text_;
  int occurrence_ = 1;
  int seen_ = 0;
  std::string last_;
  bool reached_ = false;
};

}  // namespace game::autoplay
