/*
 * Runs the ad manager against a local ad service whose presenter needs no screen, so loads, shows,
 * rewards and consent play out in simulated frames. The fixture prepares the service, the stored
 * timings and an analytics recorder first; a test then writes the remote document and loads a
 * scene, from which the manager starts itself. Most tests wait for a condition with a time limit
 * instead of a fixed number of frames. Once set up, they change the fetched switches directly, or
 * script the outcome of the next loads, and watch what is shown, paid or reported.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/services/ad_service.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_settings.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/scenes/services_setup.h"
#include "game/scenes/start_options.h"
#include "game/services/ad_callers.h"
#include "game/services/ad_mediation_manager.h"
#include "game/services/remote_config_manager.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

using engine::ads::AdService;
using engine::ads::AdViewPosition;
using engine::ads::HeadlessAdPresenter;
using engine::ads::LoadOutcome;
using testing_support::TestWorld;
using AdCheck = RemoteConfigManager::AdCheck;
namespace fs = std::filesystem;

namespace {

// Each kind of ad has a different unit id, so views, readiness checks and recorded impressions can
// be told apart by id alone.
constexpr const char* kInter = "5f1c0a7e9b3d2468";
constexpr const char* kRewarded = "9e8d7c6b5a493827";
constexpr const char* kBanner = "c7d8e9f0a1b2c3d4";
constexpr const char* kFixed = "a04e7c19d2b3f856";
constexpr const char* kMRec = "3b1f5d7a9c2e4068";
constexpr const char* kAppOpen = "e2c4a6b8d0f13579";

// Every switch on and every unit named, as the shipped document has them.
nlohmann::json AllOn() {
  nlohmann::json j;
  j["EnableAds"] = true;
  // The keys come from the same ToString functions that name the switches in the code, so a new
  // placement or check is included here without a change.
  for (int i = 0; i < kAdPlacementCount; ++i) j[ToString(static_cast<AdPlacement>(i))] = true;
  for (int i = 0; i < RemoteConfigManager::kAdCheckCount; ++i)
    j[RemoteConfigManager::ToString(static_cast<AdCheck>(i))] = true;
  // The test-ads button is the one switch that stays off, and a divisor of 1 leaves the reported
  // revenue as the network gave it.
  j["TestAds"] = false;
  j["AdDivisionValue"] = 1;
  j["InterstitialAdID"] = kInter;
  j["RewardedAdID"] = kRewarded;
  j["ControllableBannerAdUnitId"] = kBanner;
  j["TopRightFixedBannerAdUnitId"] = kFixed;
  j["MRecAdID"] = kMRec;
  j["AppOpenAdUnitId"] = kAppOpen;
  return j;
}

class AdMediationManagerTest : public ::testing::Test {
 protected:
  AdMediationManagerTest() {
    game_testing::ResetGameGlobals();
    // The process id in the name keeps test processes that run at the same time from writing over
    // each other's document.
    dir = fs::temp_directory_path() / ("sortyard_ads_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    doc = (dir / "remote.json").string();
    engine::RemoteSettings::Of(world.Engine()).SetDocumentPath(doc);
    sdk.SetSdkKey("test-sdk-key-0001");
    auto p = std::make_unique<HeadlessAdPresenter>();
    // The pointer is taken before ownership moves to the service; the tests use it to change how
    // the viewer behaves and to read the last ad shown.
    presenter = p.get();
    sdk.SetPresenter(std::move(p));
    // Short times keep the tests quick: a load takes 0.1 s, an interstitial 1 s and a rewarded ad
    // 2 s. The limits given to StepUntil are chosen with these in mind.
    Store().SetFloat("ads.load_latency", 0.1f);
    Store().SetFloat("ads.interstitial_duration", 1.f);
    Store().SetFloat("ads.rewarded_duration", 2.f);
    Store().SetFloat("ads.close_delay", 0.5f);
    engine::Analytics::Of(world.Engine()).AddSink(rec);
    engine::Analytics::Of(world.Engine()).Initialize();
  }
  ~AdMediationManagerTest() override {
    fs::remove_all(dir);
    game_testing::ResetGameGlobals();
  }
  engine::Settings& Store() { return world.Engine().GetSettings(); }
  // Replaces the whole document. The stream is a temporary that closes at the end of the
  // statement, so the text is on disk before the scene starts to read it.
  void Write(const nlohmann::json& j) { std::ofstream(doc, std::ios::binary | std::ios::trunc) << j.dump(); }

  // The services of a scene, with the remote document `j` and consent already given.
  void Load(const nlohmann::json& j, bool consented = true) {
    Write(j);
    // Everything up to the load must be in place before the scene is built, because the manager
    // looks at the start option and the stored consent as it starts.
    game::GetStartOptions().askAdConsent = true;
    if (consented) Store().SetInt(AdMediationManager::kConsentKey, 1);
    world.Load([this](engine::Scene& s) { rc = game::AddRemoteServices(s); });
    ads = AdMediationManager::Instance.Get();
    ASSERT_TRUE(ads);
  }
  // Steps until `done`, at most `seconds` of game time; false if it never came.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    // The limit is turned into whole frames: at a frame time of 0.02 s, 5 s allows 250 steps. The
    // condition is tested before each step and once more at the end, so one that already holds
    // costs no frame.
    const int frames = static_cast<int>(seconds / world.FrameTime());
    for (int i = 0; i < frames && !done(); ++i) world.Step(1);
    return done();
  }
  // Set up, with every full-screen kind loaded and the start's app-open ad over.
  void LoadReady(const nlohmann::json& j = AllOn()) {
    // The manager is waited for first, then the ads. The next app-open ad is not part of the wait,
    // so a test that needs it has to wait for it separately.
    Load(j);
    ASSERT_TRUE(StepUntil([this] { return ads->IsSetUp(); }, 10.f));
    ASSERT_TRUE(StepUntil(
        [this] {
          return !sdk.IsShowingFullscreenAd() && sdk.IsInterstitialReady(kInter) && sdk.IsRewardedAdReady(kRewarded);
        },
        20.f));
  }
  // The "ad_impression" events of the ad unit `unit`.
  std::vector<engine::AnalyticsRecord> Impressions(const std::string& unit) const {
    std::vector<engine::AnalyticsRecord> out;
    // The unit id is found by its place, the third parameter, so this depends on the order that
    // the impression test checks. The size check keeps shorter records from being read past their
    // end.
    for (const auto& r : rec->Records())
      if (r.name == "ad_impression" && r.parameters.size() > 2 && r.parameters[2].second == unit) out.push_back(r);
    return out;
  }

  TestWorld world;
  // Initialised from the world, so it has to stay declared after it: members are built in the
  // order of their declaration.
  AdService& sdk = AdService::Of(world.Engine());
  HeadlessAdPresenter* presenter = nullptr;
  std::shared_ptr<engine::MemoryAnalyticsRecorder> rec = std::make_shared<engine::MemoryAnalyticsRecorder>();
  fs::path dir;
  std::string doc;
  RemoteConfigManager* rc = nullptr;
  AdMediationManager* ads = nullptr;
};

TEST(AdRetry, WaitsDoubleFromTwoSecondsToSixtyFourAndStayThere) {
  // The wait doubles with each attempt and stops growing at 64: attempt 5 gives 32, attempt 6
  // gives 64, attempts 7 and 8 give 64 again. Attempt 0 gives 1 s but is not used for a retry, as
  // the count is already 1 after the first failure.
  const std::vector<float> expected = {1.f, 2.f, 4.f, 8.f, 16.f, 32.f, 64.f, 64.f, 64.f};
  for (int n = 0; n < static_cast<int>(expected.size()); ++n)
    EXPECT_EQ(AdMediationManager::RetryDelaySeconds(n), expected[static_cast<size_t>(n)]) << "attempt " << n;
}

TEST(AdPositions, RemoteCodesMapOntoScreenPositionsWithTheirDefaults) {
  using P = AdViewPosition;
  // Codes 0 to 5 have positions of their own. The last entry, code 6, is beyond them and shows the
  // fallback to the top centre.
  const std::vector<P> banner = {P::TopCenter, P::BottomCenter, P::TopLeft, P::TopRight,
                                 P::BottomLeft, P::BottomRight, P::TopCenter};
  for (int c = 0; c < static_cast<int>(banner.size()); ++c)
    EXPECT_EQ(AdMediationManager::ControllableBannerPositionFor(c), banner[static_cast<size_t>(c)]) << c;
  // The same with nine positions, codes 0 to 8; code 9 falls back to the bottom left.
  const std::vector<P> mrec = {P::BottomLeft, P::BottomCenter, P::BottomRight, P::CenterLeft, P::Centered,
                               P::CenterRight, P::TopLeft,     P::TopCenter,   P::TopRight,   P::BottomLeft};
  for (int c = 0; c < static_cast<int>(mrec.size()); ++c)
    EXPECT_EQ(AdMediationManager::MRecPositionFor(c), mrec[static_cast<size_t>(c)]) << c;
}

TEST_F(AdMediationManagerTest, FailedLoadsRetryAfterTwoToSixtyFourSecondsAndASuccessResetsTheWait) {
  nlohmann::json j = AllOn();
  // Without their ids the other kinds load nothing, so the scripted failures all go to the
  // interstitial and the gaps between them are its own retries.
  for (const char* k : {"RewardedAdID", "ControllableBannerAdUnitId", "TopRightFixedBannerAdUnitId", "MRecAdID",
                        "AppOpenAdUnitId"})
    j.erase(k);
  for (int i = 0; i < 8; ++i) sdk.Network().Script(LoadOutcome{false, engine::ads::ErrorCode::NoFill, 0.f});
  std::vector<double> failedAt;
  // Added before the load, so that the very first failure is recorded too; otherwise the gaps
  // would be compared with the wrong waits.
  sdk.Interstitial.OnAdLoadFailedEvent.AddListener(
      [&](const std::string&, const engine::ads::ErrorInfo&) { failedAt.push_back(engine::Time::Now()); });
  Load(j);
  // Eight failures have seven waits between them, 190 s in all, so 400 s leaves ample room.
  ASSERT_TRUE(StepUntil([&] { return failedAt.size() == 8; }, 400.f)) << failedAt.size() << " failures";
  const std::vector<double> waits = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < waits.size(); ++i)
    EXPECT_NEAR(failedAt[i + 1] - failedAt[i], waits[i], 0.1) << "after failure " << i + 1;
  // The wait after the eighth failure is 64 s as well, which is why the next load is given 70 s.
  EXPECT_EQ(ads->_interstitialRetryAttempt, 8);
  // The ninth load fills: the count starts over.
  ASSERT_TRUE(StepUntil([&] { return sdk.IsInterstitialReady(kInter); }, 70.f));
  world.Step(2);
  EXPECT_EQ(ads->_interstitialRetryAttempt, 0);
  // Shown and dismissed, the next load fails once: it is retried 2 s later.
  sdk.Network().Script(LoadOutcome{false, engine::ads::ErrorCode::NoFill, 0.f});
  // Two failures are needed: the first is the load that follows the show, the second is its retry.
  // The gap between them, entries 8 and 9, is the wait to measure, and it is 2 s only if the count
  // was reset.
  sdk.Network().Script(LoadOutcome{false, engine::ads::ErrorCode::NoFill, 0.f});
  ads->ShowInterstitial(AdPlacement::Pause);
  ASSERT_TRUE(StepUntil([&] { return failedAt.size() == 10; }, 10.f));
  EXPECT_NEAR(failedAt[9] - failedAt[8], 2.0, 0.1);
  // The eight failures at the start and the two after the show are each logged once.
  EXPECT_EQ(world.Log().Count("Interstitial failed to load with error code: NoFill"), 10);
}

// Each kind, with every switch it needs on, then with each of them off in turn.
TEST_F(AdMediationManagerTest, EachKindShowsOnlyWhenEveryOneOfItsSwitchesIsOn) {
  LoadReady();
  struct Kind {
    const char* name;
    std::vector<std::string> switches;  // "EnableAds", check or placement names
    std::function<bool()> shows;        // asks for it; true when it is shown
  };
  // Hidden first, so that a view left visible by an earlier row cannot pass for one shown now. One
  // call asks for both banners, and the id picks the one to look at.
  auto banner = [this](const char* id) {
    ads->HideBanner();
    ads->ShowBanner();
    return sdk.View(id) && sdk.View(id)->visible;
  };
  auto fullscreen = [this](const std::function<void()>& ask) {
    ask();
    // Read directly after asking, before any frame runs. If nothing was shown and all ads are
    // still loaded, the wait below ends at once.
    const bool shown = sdk.IsShowingFullscreenAd();
    // Watched to its end and the next one loaded, ready for the next row.
    EXPECT_TRUE(StepUntil(
        [this] {
          return !sdk.IsShowingFullscreenAd() && sdk.IsInterstitialReady(kInter) &&
                 sdk.IsRewardedAdReady(kRewarded) && sdk.IsAppOpenAdReady(kAppOpen);
        },
        10.f));
    return shown;
  };
  // The app-open ad of the start is over: load the next before the table runs.
  ads->ShowAppOpenIfReady();
  ASSERT_TRUE(StepUntil([this] { return sdk.IsAppOpenAdReady(kAppOpen); }, 5.f));
  // A row lists every switch its kind depends on. A kind that gains a new condition in the manager
  // needs that switch added here, or turning it off goes untested.
  const std::vector<Kind> kinds = {
      {"interstitial", {"EnableAds", "InterstitialCheckAll", "Pause"},
       [&] { return fullscreen([&] { ads->ShowInterstitial(AdPlacement::Pause); }); }},
      {"rewarded", {"EnableAds", "ShowRewarded"}, [&] { return fullscreen([&] { ads->ShowRewardedAd([] {}); }); }},
      {"rewarded check", {"RewardCheckAll", "GetCoinsRewardAds"},
       [&] { return ads->RewardChecks(AdPlacement::GetCoinsRewardAds); }},
      {"timed interstitial ready", {"InterstitialCheckAll", "Play"}, [&] { return ads->isInterReady(); }},
      {"controllable banner", {"EnableAds", "BannerCheckAll", "ControllableBanner"}, [&] { return banner(kBanner); }},
      {"fixed banner", {"EnableAds", "BannerCheckAll", "TopRightFixedBanner"}, [&] { return banner(kFixed); }},
      {"MREC",
       {"EnableAds", "MREC"},
       [&] {
         // Hidden before it is asked for, so that visible afterwards can only be the work of this
         // call.
         ads->HideMRecBanner();
         ads->ShowMRecBanner();
         return sdk.View(kMRec) && sdk.View(kMRec)->visible;
       }},
      {"app-open", {"EnableAds", "EnableAppOpenAD"}, [&] { return fullscreen([&] { ads->ShowAppOpenIfReady(); }); }},
      {"test-ads button",
       {"TestAds"},
       [&] {
         // The button follows the switch when a frame runs, so one step is needed before its state
         // is read.
         world.Step(1);
         return ads->testAdsButton->ActiveSelf();
       }},
  };
  auto set = [this](const std::string& name, bool on) {
    // The main switch is a field of its own; the others are entries in the two lists and are found
    // by name, so the names in the table must match the fetched ones exactly.
    if (name == "EnableAds") rc->isAdsEnable = on;
    for (auto* list : {&rc->adCheckBools, &rc->adPlacementBools})
      for (RemoteConfigManager::RcBool& b : *list)
        if (b.Name == name) b.Value = on;
  };
  // Each row is asked once with everything on and once for each switch turned off, so three
  // switches make four runs. A switch goes back on before the next goes off, which leaves just one
  // to blame for a refusal. TestAds is turned off again after each row, as the other rows expect
  // it.
  for (const Kind& k : kinds) {
    for (const std::string& sw : k.switches) set(sw, true);
    EXPECT_TRUE(k.shows()) << k.name << " with all its switches on";
    for (const std::string& off : k.switches) {
      set(off, false);
      EXPECT_FALSE(k.shows()) << k.name << " with " << off << " off";
      set(off, true);
    }
    set("TestAds", false);
  }
}

TEST_F(AdMediationManagerTest, AnImpressionReportsItsSixParametersInOrder) {
  LoadReady();
  // Drops what the start has already reported, so exactly one impression of the rewarded unit is
  // expected.
  rec->Clear();
  ASSERT_TRUE(ads->ShowRewardedAd([] {}, "GetCoinsRewardAds", "$500 cash"));
  // The impression is reported while the ad is still showing, so three frames are enough and the
  // ad need not be watched to its end.
  world.Step(3);
  const auto imps = Impressions(kRewarded);
  ASSERT_EQ(imps.size(), 1u);
  const engine::AnalyticsParameters expected = {{"ad_platform", "LocalMediation"}, {"ad_source", "LocalNetwork"},
                                                {"ad_unit_name", kRewarded},       {"ad_format", "REWARDED"},
                                                {"value", "0.02"},                 {"currency", "USD"}};
  EXPECT_EQ(imps[0].parameters, expected);
}

// The divisor is the fetched one as it stands when an impression is reported; 0 or less
// counts as 1 (no division by zero, no infinite revenue).
TEST_F(AdMediationManagerTest, RevenueIsDividedByTheDivisorReadAtReportTime) {
  nlohmann::json j = AllOn();
  j["AdDivisionValue"] = 0;
  LoadReady(j);
  struct Case {
    int divisor;
    const char* value;
  };
  // An interstitial earns 0.012 here: divided by 1000 that is 1.2E-05, by 4 it is 0.003, and with
  // 0 or -3 it stays 0.012.
  for (const Case& c : {Case{0, "0.012"}, Case{-3, "0.012"}, Case{1000, "1.2E-05"}, Case{4, "0.003"}}) {
    // Changed after the fetch and without a new load, so the right value can appear only if the
    // divisor is read when the impression is reported.
    rc->AdDivisionValue = c.divisor;
    rec->Clear();
    ads->ShowInterstitial(AdPlacement::Pause);
    world.Step(3);
    const auto imps = Impressions(kInter);
    ASSERT_EQ(imps.size(), 1u) << c.divisor;
    EXPECT_EQ(imps[0].parameters[4].second, c.value) << "AdDivisionValue " << c.divisor;
    // The next case can show its ad only once this one has gone and another has loaded.
    ASSERT_TRUE(StepUntil([this] { return !sdk.IsShowingFullscreenAd() && sdk.IsInterstitialReady(kInter); }, 10.f));
  }
  // The last case left the divisor at 4, so 0.5 is reported as 0.125.
  EXPECT_DOUBLE_EQ(AdMediationManager::ReportedRevenue(0.5), 0.5 / 4);
}

TEST_F(AdMediationManagerTest, ARewardedAdClosedEarlyGrantsNothingNowOrWithALaterAd) {
  LoadReady();
  int early = 0, watched = 0;
  // The viewer leaves after 0.5 s of an ad that lasts 2 s, so the reward is never earned.
  presenter->SetViewer(HeadlessAdPresenter::Viewer::CloseEarly, 0.5f);
  ASSERT_TRUE(ads->ShowRewardedAd([&] { ++early; }, "GetCoinsRewardAds", "$500 cash"));
  ASSERT_TRUE(StepUntil([this] { return !sdk.IsShowingFullscreenAd(); }, 5.f));
  // A few more frames after the ad has gone, so that a reward arriving late would still be caught.
  world.Step(3);
  EXPECT_EQ(early, 0);
  EXPECT_FALSE(ads->OnRewardReceived) << "the forfeited reward is kept for a later ad";
  ASSERT_TRUE(StepUntil([this] { return sdk.IsRewardedAdReady(kRewarded); }, 5.f));
  presenter->SetViewer(HeadlessAdPresenter::Viewer::WatchToEnd);
  ASSERT_TRUE(ads->ShowRewardedAd([&] { ++watched; }, "GetCoinsRewardAds", "$500 cash"));
  EXPECT_EQ(presenter->Last().reward.label, "$500 cash");  // the ad's reward line
  ASSERT_TRUE(StepUntil([this] { return !sdk.IsShowingFullscreenAd(); }, 5.f));
  world.Step(3);
  // The later ad must pay its own callback only: the early one stays at 0 even though a reward has
  // now been earned.
  EXPECT_EQ(early, 0);
  EXPECT_EQ(watched, 1);
}

TEST_F(AdMediationManagerTest, TheRewardedReadinessCheckNeverHoldsUpAFrame) {
  // Replaces the fixture's 0.1 s before the load, so that the rewarded ad is still on its way when
  // the manager is set up.
  Store().SetFloat("ads.load_latency", 1.5f);
  Load(AllOn());
  ASSERT_TRUE(StepUntil([this] { return ads->IsSetUp(); }, 10.f));
  // Not loaded yet: the answer comes at once, in this frame.
  const uint64_t frame = engine::Time::FrameCount();
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(ads->RewardChecks(AdPlacement::GetCoinsRewardAds));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
  // The same frame number shows that no frame was run inside the call, and the time limit above
  // shows that it did not sleep either.
  EXPECT_EQ(engine::Time::FrameCount(), frame);
  // Given time, the answer follows once the ad is in (about 1.5 s), while frames go on.
  std::optional<bool> answer;
  ads->RewardChecksWithin(AdPlacement::GetCoinsRewardAds, [&](bool r) { answer = r; });
  EXPECT_FALSE(answer.has_value());
  // The waits are real seconds: the app-open ad of the start may still hold game time.
  const double asked = engine::Time::RealtimeSinceStartup();
  ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }, 5.f));
  EXPECT_TRUE(*answer);
  // The load takes 1.5 s and the manager looks again after each wait of one second: at 1 s the ad
  // is still missing, at 2 s it is there.
  EXPECT_NEAR(engine::Time::RealtimeSinceStartup() - asked, 2.0, 0.05);  // the check after the second wait
  // Nothing to load: it gives up after three waits.
  rc->GetBoolValue(AdCheck::RewardCheckAll);
  // With the placement off, the check can never succeed, so all three one-second waits pass before
  // the answer comes, after 3 s.
  for (RemoteConfigManager::RcBool& b : rc->adPlacementBools)
    if (b.Name == "GetCoinsRewardAds") b.Value = false;
  answer.reset();
  ads->RewardChecksWithin(AdPlacement::GetCoinsRewardAds, [&](bool r) { answer = r; });
  const double asked2 = engine::Time::RealtimeSinceStartup();
  ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }, 5.f));
  EXPECT_FALSE(*answer);
  EXPECT_NEAR(engine::Time::RealtimeSinceStartup() - asked2, 3.0, 0.05);
}

TEST_F(AdMediationManagerTest, TheAppOpenAdShowsAtStartAndOnEveryReturnToTheApp) {
  int shown = 0;
  // Added before the load, because the first app-open ad belongs to the start itself.
  sdk.AppOpen.OnAdDisplayedEvent.AddListener([&](const std::string&, const engine::ads::AdInfo&) { ++shown; });
  Load(AllOn());
  ASSERT_TRUE(StepUntil([&] { return shown == 1; }, 10.f)) << "no app-open ad at start";
  // The banners wait for it to go.
  EXPECT_FALSE(sdk.View(kBanner) && sdk.View(kBanner)->visible);
  ASSERT_TRUE(StepUntil([this] { return !sdk.IsShowingFullscreenAd(); }, 5.f));
  ASSERT_TRUE(StepUntil([this] { return sdk.View(kBanner) && sdk.View(kBanner)->visible; }, 1.f));
  // The return to the app shows an ad only if one is loaded by then, so the next one has to be
  // waited for.
  ASSERT_TRUE(StepUntil([this] { return sdk.IsAppOpenAdReady(kAppOpen); }, 5.f));
  // Leaving and coming back are sent one after the other, and the ad has to follow from the
  // return.
  world.Engine().SendApplicationPause(true);
  world.Engine().SendApplicationPause(false);
  world.Step(2);
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(sdk.View(kBanner)->visible) << "the banners are hidden under it";
}

TEST_F(AdMediationManagerTest, AScriptedRunThatIsNotAboutAdsIsNotAskedAndShowsNone) {
  game::GetStartOptions().askAdConsent = false;
  // The fixture's Load is not used, because it would turn the consent question on again.
  Write(AllOn());
  world.Load([this](engine::Scene& s) { rc = game::AddRemoteServices(s); });
  world.RunFor(5.f);
  EXPECT_FALSE(AdMediationManager::Instance->consentPanel->ActiveInHierarchy());
  EXPECT_FALSE(sdk.IsInitialized());
  EXPECT_FALSE(Store().HasKey(AdMediationManager::kConsentKey)) << "a run that did not ask keeps no answer";
}

TEST_F(AdMediationManagerTest, TheFirstManagerServesTheWholeRunAndALaterSceneAddsNoSecond) {
  LoadReady();
  AdMediationManager* first = ads;
  // Only the scene is replaced. The manager from the first load lives on, and the services added
  // with the second scene must not create another or attach its listeners a second time.
  world.Load([this](engine::Scene& s) { rc = game::AddRemoteServices(s); });
  world.Step(3);
  ASSERT_EQ(AdMediationManager::Instance.Get(), first);
  // Searched for through the scene manager, since the surviving manager no longer belongs to the
  // scene just loaded.
  EXPECT_EQ(engine::Engine::Current().Scenes().Find("AdMediationManager"), &first->Owner());
  // Still set up, with one set of listeners: a reward is paid once, an impression reported once.
  rec->Clear();
  int paid = 0;
  ASSERT_TRUE(first->ShowRewardedAd([&] { ++paid; }, "GetCoinsRewardAds", "$500 cash"));
  ASSERT_TRUE(StepUntil([this] { return !sdk.IsShowingFullscreenAd(); }, 5.f));
  world.Step(3);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(Impressions(kRewarded).size(), 1u);
}

TEST_F(AdMediationManagerTest, ConsentIsAskedOnceAndItsAnswerKept) {
  // No answer is stored, so the panel must be up and the ad service not yet started; only pressing
  // Allow lets the setup begin.
  Load(AllOn(), /*consented=*/false);
  world.Step(2);
  EXPECT_TRUE(ads->consentPanel->ActiveInHierarchy());
  EXPECT_FALSE(sdk.IsInitialized());
  ASSERT_TRUE(engine::UiQuery::Click("AdMediationManager/Consent/Allow"));
  ASSERT_TRUE(StepUntil([this] { return ads->IsSetUp(); }, 10.f));
  EXPECT_FALSE(ads->consentPanel->ActiveInHierarchy());
  EXPECT_EQ(Store().GetInt(AdMediationManager::kConsentKey, -1), 1);
}

TEST(AdConsent, AnAnswerFromAnEarlierRunIsNotAskedAgain) {
  struct Case {
    int stored;  // -1: never asked
    const char* press;
    bool asked, initialised;
    int after;
  };
  // With no stored answer the question is asked: left alone it stores nothing, and Decline stores
  // 0. A stored 1 starts the service without asking, and a stored 0 neither asks nor starts it.
  for (const Case& c : {Case{-1, "", true, false, -1}, Case{-1, "Decline", true, false, 0},
                        Case{1, "", false, true, 1}, Case{0, "", false, false, 0}}) {
    game_testing::ResetGameGlobals();
    game::GetStartOptions().askAdConsent = true;
    TestWorld world;
    AdService::Of(world.Engine()).SetSdkKey("test-sdk-key-0001");
    // For -1 the key is left out altogether, since a stored value of any kind would count as an
    // answer.
    if (c.stored >= 0) world.Engine().GetSettings().SetInt(AdMediationManager::kConsentKey, c.stored);
    world.Load([](engine::Scene& s) { game::AddRemoteServices(s); });
    world.Step(2);
    AdMediationManager* ads = AdMediationManager::Instance.Get();
    ASSERT_TRUE(ads);
    const std::string label = "stored " + std::to_string(c.stored) + " pressed '" + c.press + "'";
    EXPECT_EQ(ads->consentPanel->ActiveInHierarchy(), c.asked) << label;
    if (*c.press) {
      ASSERT_TRUE(engine::UiQuery::Click(std::string("AdMediationManager/Consent/") + c.press));
    }
    world.Step(3);
    EXPECT_EQ(AdService::Of(world.Engine()).IsInitialized(), c.initialised) << label;
    EXPECT_EQ(world.Engine().GetSettings().GetInt(AdMediationManager::kConsentKey, -1), c.after) << label;
    EXPECT_EQ(ads->consentPanel->ActiveInHierarchy(), c.asked && !*c.press) << label;
    game_testing::ResetGameGlobals();
  }
}

TEST_F(AdMediationManagerTest, TheTimedInterstitialWaitsForTheFetchedPeriodOfAtLeastThirtySeconds) {
  struct Case {
    int remote;
    double firstNotice;
  };
  // The notice comes 2 s before the ad. A fetched 10 is raised to the minimum of 30, so it shows
  // at 28 s; 60 is used as it is, so it shows at 58 s.
  for (const Case& c : {Case{10, 28.0}, Case{60, 58.0}}) {
    game_testing::ResetGameGlobals();
    nlohmann::json j = AllOn();
    j["TimeBasedAdInt"] = c.remote;
    Load(j);
    TimeBasedAdCaller* timed = TimeBasedAdCaller::instance.Get();
    ASSERT_TRUE(timed);
    const double start = engine::Time::Now();
    ASSERT_TRUE(StepUntil([&] { return timed->loadingText->ActiveSelf(); }, 120.f)) << c.remote;
    EXPECT_NEAR(engine::Time::Now() - start, c.firstNotice, 0.2) << "TimeBasedAdInt " << c.remote;
    EXPECT_TRUE(StepUntil([&] { return !timed->loadingText->ActiveSelf(); }, 3.f));
    // Leave the persistent objects behind for the next case.
    for (engine::SceneObject* o : {&timed->Owner(), &ads->Owner(), &rc->Owner()}) engine::Destroy(o);
    world.Step(1);
  }
}

}  // namespace
