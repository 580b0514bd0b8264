/*
 * Builds a full-screen ad as a tree of UI objects in the persistent scene and passes the viewer's
 * taps on by polling. Begin creates the tree with its two buttons, whose listeners do no more than
 * set a flag. Update rewrites the countdown, shows or hides the close button and turns a set flag
 * into one ViewerAction; End destroys the tree. root_ ties them together: while it is set a second
 * Begin is refused, and without it Update does nothing.
 */
#include "engine/ads_ui/ui_ad_presenter.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"

namespace engine::ads {
namespace {

SceneObject* Ui(Scene& s, const char* name, SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  return MakeUiElement(s, name, parent, anchor, pos, size);
}

Image* Fill(SceneObject* o, Vec4 color, float radius = 0.f) { return AddImage(o, color, radius); }

Text* Label(SceneObject* o, const std::string& text, float size, bool bold = false) {
  return AddText(o, text, size, TextAnchor::MiddleCenter, Vec4(1.f), bold);
}

std::string Countdown(const AdPresentation& ad, const AdPresentationState& st) {
  if (st.completed) return ad.rewarded ? "Reward earned" : "Thanks for watching";
  // Rounding up keeps the count at 1 until the end: 4.2 seconds left reads 5. The small
  // subtraction absorbs float drift, so 3.00005 still reads 3 and not 4, and time already run out
  // reads 0.
  int secs = static_cast<int>(std::ceil(st.remaining - 1e-4f));
  return std::string(ad.rewarded ? "Reward in " : "Ad ends in ") + std::to_string(secs < 0 ? 0 : secs);
}

}  // namespace

bool UiAdPresenter::Begin(const AdPresentation& ad) {
  Engine* e = Engine::CurrentOrNull();
  // Refused before ad_ is overwritten, so an ad already on screen keeps its own data.
  if (!e || root_) return false;
  ad_ = ad;
  // Taps left unread when the previous ad ended must not count for this one.
  closePressed_ = creativePressed_ = false;
  // The persistent scene: a scene load while the ad is up must not pull it away.
  Scene& s = e->Scenes().Persistent();
  SceneObject* root = s.CreateObject(kRootName);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortOrder = kSortOrder;
  root->AddComponent<RectNode>()->Stretch();
  // The dimmed backdrop takes every tap: nothing reaches the game while the ad is shown.
  SceneObject* shade = s.CreateObject("Shade", root);
  shade->AddComponent<RectNode>()->Stretch();
  Fill(shade, {0.02f, 0.03f, 0.05f, 0.92f});

  SceneObject* panel = Ui(s, "Panel", root, {0.5f, 0.5f}, {0.f, 0.f}, {1100.f, 700.f});
  Fill(panel, {0.17f, 0.2f, 0.25f, 1.f}, 28.f);
  Label(Ui(s, "Tag", panel, {0.f, 1.f}, {120.f, -40.f}, {200.f, 40.f}), "Ad", 26.f, true);
  status_ = Label(Ui(s, "Network", panel, {0.5f, 1.f}, {0.f, -40.f}, {600.f, 40.f}),
                  ad.networkName.empty() ? "Sponsored" : "Sponsored by " + ad.networkName, 24.f);

  // The creative: the house ad; tapping it is a click.
  SceneObject* creative = Ui(s, "Creative", panel, {0.5f, 0.5f}, {0.f, 30.f}, {900.f, 420.f});
  Fill(creative, {0.23f, 0.7f, 0.45f, 1.f}, 22.f);
  // The listener holds a bare this, so the button must not outlive the presenter.
  creative->AddComponent<Button>()->onClick.AddListener([this] { creativePressed_ = true; });
  // The icons stand 180 apart, centred on the creative.
  const float firstIcon = -90.f * (static_cast<float>(creative_.icons.size()) - 1.f);
  for (size_t i = 0; i < creative_.icons.size(); ++i) {
    SceneObject* icon = Ui(s, "Icon", creative, {0.5f, 0.5f},
                           {firstIcon + 180.f * static_cast<float>(i), 90.f}, {120.f, 120.f});
    Fill(icon, Vec4(1.f))->sprite = creative_.icons[i];
  }
  Label(Ui(s, "Headline", creative, {0.5f, 0.5f}, {0.f, -40.f}, {860.f, 70.f}), creative_.headline, 54.f,
        true);
  Label(Ui(s, "Body", creative, {0.5f, 0.5f}, {0.f, -120.f}, {860.f, 60.f}), creative_.body, 30.f);

  // A rewarded ad says what watching it to the end earns.
  if (ad.rewarded && !ad.reward.label.empty()) {
    Text* line = Label(Ui(s, "RewardLine", panel, {0.5f, 0.f}, {0.f, 128.f}, {900.f, 48.f}),
                       "Watch to the end: " + ad.reward.label, 34.f, true);
    line->color = {1.f, 0.84f, 0.3f, 1.f};
  }
  countdown_ = Label(Ui(s, "Countdown", panel, {0.5f, 0.f}, {0.f, 62.f}, {600.f, 50.f}), "", 32.f, true);
  SceneObject* close = Ui(s, "Close", panel, {1.f, 1.f}, {-50.f, -50.f}, {72.f, 72.f});
  Fill(close, {0.88f, 0.31f, 0.37f, 1.f}, 36.f);
  Label(Ui(s, "X", close, {0.5f, 0.5f}, {0.f, 0.f}, {72.f, 72.f}), "X", 36.f, true);
  close->AddComponent<Button>()->onClick.AddListener([this] { closePressed_ = true; });
  close->SetActive(false);  // offered by the service after its close delay
  close_ = close;
  root_ = root;
  // Must come after root_, countdown_ and close_ are set: this first pass fills the empty
  // countdown and offers the close button at once when the ad has no close delay.
  Update(AdPresentationState{0.f, ad.duration, ad.closeDelay <= 0.f, false});
  return true;
}

ViewerAction UiAdPresenter::Update(const AdPresentationState& st) {
  if (!root_) return ViewerAction::None;
  if (Text* t = countdown_.Get()) t->SetText(Countdown(ad_, st));
  if (SceneObject* c = close_.Get()) c->SetActive(st.closeAvailable);
  // Close is tested before the creative. If both were tapped since the last call, Close is
  // returned and the click waits for the next one. A close tap that arrives while closing is not
  // available is dropped, not saved up.
  if (closePressed_) {
    closePressed_ = false;
    if (st.closeAvailable) return ViewerAction::Close;
  }
  if (creativePressed_) {
    creativePressed_ = false;
    return ViewerAction::Click;
  }
  return ViewerAction::None;
}

void UiAdPresenter::End() {
  if (SceneObject* r = root_.Get()) Destroy(r);
  // Clearing root_ makes Showing false and lets Begin run again; the other references may stay,
  // since Update checks root_ first.
  root_.Reset();
}

}  // namespace engine::ads
