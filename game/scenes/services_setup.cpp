#include "game/scenes/services_setup.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/start_options.h"
#include "game/scenes/ui_style.h"
#include "engine/ui/canvas.h"
#include "game/services/ad_callers.h"
#include "game/services/ad_mediation_manager.h"
#include "game/services/analytics_events.h"
#include "game/services/push_notification.h"
#include "game/services/no_internet.h"
#include "game/services/remote_config_manager.h"

namespace game {

namespace {

// The consent card, the test button and the timed ad's notice: over the HUD and its menus,
// under the no-internet screen (which stops everything).
constexpr int kAdsSortOrder = 90;
constexpr engine::Vec2 kConsentSize{1180.f, 290.f};

// The manager's own canvas: its consent card (asked once) and the test-ads button. They go
// with the manager across scene loads.
void BuildAdsUi(engine::Scene& s, engine::SceneObject* o, AdMediationManager* ads) {
  o->AddComponent<engine::Canvas>()->sortOrder = kAdsSortOrder;
  // Not modal: the game goes on underneath until the player answers.
  engine::SceneObject* card = ui::MakePanel(s, "Consent", o, {0.5f, 0.f}, {0.f, 40.f}, kConsentSize,
                                            ui::kPanelSolid);
  ui::MakeText(s, "Title", card, {0.5f, 1.f}, {0.f, -44.f}, {1100.f, 60.f}, "Ads in Sortyard", ui::kBodySize,
               engine::TextAnchor::MiddleCenter, ui::kText, true);
  ui::MakeText(s, "Message", card, {0.5f, 1.f}, {0.f, -104.f}, {1100.f, 50.f},
               "May the game show ads? Videos you choose to watch pay cash or energy.", ui::kSmallSize,
               engine::TextAnchor::MiddleCenter, ui::kTextDim);
  engine::Button* allow =
      ui::MakeButton(s, "Allow", card, {0.5f, 0.f}, {170.f, 30.f}, {300.f, 84.f}, "Allow ads", ui::kGreen,
                     ui::kBodySize);
  engine::Button* no =
      ui::MakeButton(s, "Decline", card, {0.5f, 0.f}, {-170.f, 30.f}, {300.f, 84.f}, "No, thanks",
                     ui::kSwitchOff, ui::kBodySize);
  AddTapSound(&allow->Owner());
  AddTapSound(&no->Owner());
  allow->onClick.AddListener(ads, [ads] { ads->GrantConsent(); });
  no->onClick.AddListener(ads, [ads] { ads->DeclineConsent(); });
  card->SetActive(false);
  ads->consentPanel = card;

  // 150 x 100 at (10, 10) from the top left.
  engine::Button* test = ui::MakeButton(s, "TestAds", o, {0.f, 1.f}, {10.f, -10.f}, {150.f, 100.f}, "Test ads",
                                        ui::kOrange, ui::kSmallSize);
  test->onClick.AddListener(ads, [ads] { ads->OpenMediationDebugger(); });
  test->Owner().SetActive(false);
  ads->testAdsButton = &test->Owner();
}

// The loading notice of the timed interstitial, on a canvas of its own that stays with it.
void AddTimedAds(engine::Scene& s) {
  engine::SceneObject* o = ui::MakeCanvas(s, "TimeBasedAdCaller", kAdsSortOrder);
  engine::SceneObject* notice = ui::MakePanel(s, "Loading", o, {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 120.f},
                                              ui::kPanelSolid);
  ui::MakeText(s, "Text", notice, {0.5f, 0.5f}, {0.f, 0.f}, {520.f, 100.f}, "Ad loading...", ui::kBodySize,
               engine::TextAnchor::MiddleCenter, ui::kText, true);
  notice->SetActive(false);
  auto* timed = o->AddComponent<TimeBasedAdCaller>();
  timed->loadingText = notice;
}

}  // namespace

RemoteConfigManager* AddRemoteServices(engine::Scene& s) {
  engine::SceneObject* adsObject = s.CreateObject("AdMediationManager");
  auto* ads = adsObject->AddComponent<AdMediationManager>();
  ads->askConsent = GetStartOptions().askAdConsent;
  BuildAdsUi(s, adsObject, ads);
  auto* caller = s.CreateObject("AdCaller")->AddComponent<AdCaller>();
  caller->callBanner = true;
  AddTimedAds(s);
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
