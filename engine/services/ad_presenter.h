#pragma once
// AdPresenter: shows a full-screen ad (interstitial, rewarded, app-open). The ad service owns
// the clock; the presenter draws the ad with its countdown and close button and reports what
// the viewer does. The window build draws it; HeadlessAdPresenter stands in for a viewer
// (watch to the end, close early, click, or fail to show) so tests are deterministic.
#include <string>

#include "engine/services/ad_types.h"

namespace engine::ads {

struct AdPresentation {
  std::string adUnitId;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName;
  float duration = 5.f;    // seconds of countdown until the ad counts as watched
  float closeDelay = 0.f;  // seconds until the close button is offered
  bool rewarded = false;   // closing before the countdown ends forfeits the reward
  Reward reward;
};

struct AdPresentationState {
  float elapsed = 0.f;
  float remaining = 0.f;        // countdown shown on screen, 0 once watched
  bool closeAvailable = false;  // the close button is offered
  bool completed = false;       // watched to the end
};

enum class ViewerAction { None, Click, Close };

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // The ad is on screen from here until End. False: it cannot be shown (display fails).
  virtual bool Begin(const AdPresentation& ad) = 0;
  // Once a frame while shown, after the countdown advanced. A Close while the close button is
  // not offered is ignored.
  virtual ViewerAction Update(const AdPresentationState& state) = 0;
  virtual void End() = 0;
};

class HeadlessAdPresenter final : public AdPresenter {
 public:
  enum class Viewer {
    WatchToEnd,  // closes as soon as the ad has been watched
    CloseEarly,  // closes after closeAfter seconds (as soon as the button allows)
    FailToShow,  // Begin fails
  };
  void SetViewer(Viewer viewer, float closeAfter = 1.f) {
    viewer_ = viewer;
    closeAfter_ = closeAfter;
  }
  // The viewer clicks the ad once, this many seconds in (negative: never).
  void SetClickAfter(float seconds) { clickAfter_ = seconds; }

  bool Begin(const AdPresentation& ad) override;
  ViewerAction Update(const AdPresentationState& state) override;
  void End() override { showing_ = false; }

  bool Showing() const { return showing_; }
  int Shown() const { return shown_; }
  const AdPresentation& Last() const { return last_; }
  const AdPresentationState& LastState() const { return lastState_; }

 private:
  Viewer viewer_ = Viewer::WatchToEnd;
  float closeAfter_ = 1.f;
  float clickAfter_ = -1.f;
  bool clicked_ = false;
  bool showing_ = false;
  int shown_ = 0;
  AdPresentation last_;
  AdPresentationState lastState_;
};

}  // namespace engine::ads
