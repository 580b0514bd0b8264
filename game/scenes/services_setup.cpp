#include "game/scenes/services_setup.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/ui_style.h"
#include "game/services/ad_mediation_manager.h"
#include "game/services/analytics_events.h"
#include "game/services/push_notification.h"
#include "game/services/no_internet.h"
#include "game/services/remote_config_manager.h"

namespace game {

RemoteConfigManager* AddRemoteServices(engine::Scene& s) {
  auto* ads = s.CreateObject("AdMediationManager")->AddComponent<AdMediationManager>();
  auto* rc = s.CreateObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
  // A later scene's pair goes at once; the manager of the run keeps the one it was given.
  rc->adsManager = AdMediationManager::Instance ? AdMediationManager::Instance.Get() : ads;
  rc->delayToEnableAds = kDelayToEnableAds;
  return rc;
}

AnalyticsEvents* AddAnalyticsServices(engine::Scene& s) {
  engine::SceneObject* o = s.CreateObject("Analytics");
  // The events component wakes first: it starts the service the others report through.
  auto* events = o->AddComponent<AnalyticsEvents>();
  o->AddComponent<AnalyticsInit>();
  o->AddComponent<PushNotification>();
  return events;
}

namespace {
constexpr int kNoInternetSortOrder = 100;  // above the HUD, its pause menu and the fade
constexpr engine::Vec2 kNoInternetBoxSize{820.f, 480.f};
}  // namespace

NoInternet* AddNoInternetScreen(engine::Scene& s) {
  engine::SceneObject* canvas = ui::MakeCanvas(s, "NoInternet", kNoInternetSortOrder);
  engine::SceneObject* screen = ui::Fill(s, "Internet_Panel", canvas);
  ui::AddImage(screen, {0.03f, 0.04f, 0.06f, 0.82f});  // also keeps every click off the game
  screen->SetActive(false);
  engine::SceneObject* box = ui::MakePanel(s, "Panel", screen, {0.5f, 0.5f}, {0.f, 0.f}, kNoInternetBoxSize,
                                           ui::kPanelSolid);
  ui::MakeText(s, "Title", box, {0.5f, 1.f}, {0.f, -56.f}, {760.f, 90.f}, "No internet connection",
               ui::kHeadingSize, engine::TextAnchor::MiddleCenter, ui::kText, true);
  ui::MakeText(s, "Message", box, {0.5f, 1.f}, {0.f, -170.f}, {740.f, 110.f},
               "Check your connection. The game goes on when it is back.", ui::kBodySize,
               engine::TextAnchor::MiddleCenter, ui::kTextDim);
  engine::Button* retry =
      ui::MakeButton(s, "Retry", box, {0.5f, 0.f}, {0.f, 56.f}, {420.f, 104.f}, "Retry", ui::kGreen);
  AddTapSound(&retry->Owner());

  auto* watch = canvas->AddComponent<NoInternet>();
  watch->Internet_Panel = screen;
  watch->panel = box;
  retry->onClick.AddListener(watch, [watch] { watch->Retry_Function(); });
  return watch;
}

}  // namespace game
