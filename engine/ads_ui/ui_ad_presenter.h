#pragma once
// UiAdPresenter: the local ad network's full-screen ad, drawn with the retained UI on top of
// everything (and catching every tap meant for the game underneath): a house-ad creative
// (given by the game), the countdown and, once the service offers it, the close button.
// Works headless too (the UI logic runs without drawing), so tests and the bot can press its
// buttons by path: "AdOverlay/Panel/Close" and "AdOverlay/Panel/Creative".
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/services/ad_presenter.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace engine::ads {

// What the house ad shows: a row of icons (ids of registered icons) over a headline and a line.
struct HouseAd {
  std::vector<std::string> icons;
  std::string headline = "Your ad here.";
  std::string body = "Tap to learn more.";
};

class UiAdPresenter final : public AdPresenter {
 public:
  static constexpr const char* kRootName = "AdOverlay";
  static constexpr int kSortOrder = 10000;  // above every game canvas

  explicit UiAdPresenter(HouseAd creative = {}) : creative_(std::move(creative)) {}

  bool Begin(const AdPresentation& ad) override;
  ViewerAction Update(const AdPresentationState& state) override;
  void End() override;
  bool Showing() const { return static_cast<bool>(root_); }

 private:
  Ref<SceneObject> root_;
  Ref<Text> countdown_;
  Ref<Text> status_;
  Ref<SceneObject> close_;
  HouseAd creative_;
  AdPresentation ad_;
  bool closePressed_ = false;
  bool creativePressed_ = false;
};

}  // namespace engine::ads
