/*
 * Takes ads from SDK start through load, show, payment and close, with a scripted viewer in place
 * of a person. The fixture turns the full-screen callbacks into short lines in one list, so a test
 * checks their order as well as their content. Calls only start the work and the engine's frames
 * deliver the results, so a test acts, steps, then compares. Loads that should succeed need
 * Initialise first. The cover tests build on the same fixture to check what a full-screen ad does
 * to game time, while the fill-rate test runs a separate service with a chosen seed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/services/ad_service.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"

namespace engine::ads {
namespace {

class AdServiceTest : public ::testing::Test {
 protected:
  AdServiceTest() {
    ads.SetSdkKey("test-sdk-key-0001");
    // Fixed times let the tests count: a load takes 0.5 s, or 30 frames of 1/60 s, a rewarded ad
    // runs 10 s, and an interstitial runs 5 s with its close button after 3 s.
    e.GetSettings().SetFloat("ads.load_latency", 0.5f);
    e.GetSettings().SetFloat("ads.rewarded_duration", 10.f);
    e.GetSettings().SetFloat("ads.interstitial_duration", 5.f);
    e.GetSettings().SetFloat("ads.close_delay", 3.f);
    // The service takes ownership; the raw pointer stays behind to script the viewer and read the
    // ad's state, and is good only while the service keeps this presenter.
    auto p = std::make_unique<HeadlessAdPresenter>();
    presenter = p.get();
    ads.SetPresenter(std::move(p));
    Listen(ads.Interstitial, "inter");
    Listen(ads.Rewarded, "rewarded");
    Listen(ads.AppOpen, "appopen");
    ads.OnSdkInitializedEvent.AddListener([this](const SdkConfiguration& c) {
      events.push_back(c.isSuccessfullyInitialized ? "initialised" : "init failed");
    });
  }
  // The tag tells the formats apart in the shared list. The lambdas copy it, because they are
  // called long after this function has returned.
  void Listen(FullscreenAdEvents& ev, std::string tag) {
    ev.OnAdLoadedEvent.AddListener(
        [=, this](const std::string& id, const AdInfo&) { events.push_back(tag + " loaded " + id); });
    ev.OnAdLoadFailedEvent.AddListener([=, this](const std::string& id, const ErrorInfo& err) {
      events.push_back(tag + " load failed " + id + " " + std::to_string(err.Code()));
    });
    ev.OnAdDisplayedEvent.AddListener(
        [=, this](const std::string& id, const AdInfo&) { events.push_back(tag + " displayed " + id); });
    ev.OnAdDisplayFailedEvent.AddListener(
        [=, this](const std::string& id, const ErrorInfo& err, const AdInfo&) {
          events.push_back(tag + " display failed " + id + " " + std::to_string(err.Code()));
        });
    ev.OnAdClickedEvent.AddListener(
        [=, this](const std::string& id, const AdInfo&) { events.push_back(tag + " clicked " + id); });
    ev.OnAdHiddenEvent.AddListener(
        [=, this](const std::string& id, const AdInfo&) { events.push_back(tag + " hidden " + id); });
    ev.OnAdRevenuePaidEvent.AddListener([=, this](const std::string& id, const AdInfo& info) {
      events.push_back(tag + " revenue " + id);
      revenue.push_back(info);
    });
    ev.OnAdReceivedRewardEvent.AddListener([=, this](const std::string& id, const Reward& r, const AdInfo&) {
      events.push_back(tag + " reward " + id + " " + r.label + " x" + std::to_string(r.amount));
    });
  }
  // One frame completes the start. Clearing the list afterwards drops "initialised", so tests can
  // compare against their own events alone.
  void Initialise() {
    ads.InitializeSdk();
    e.Step(1);
    events.clear();
  }
  // Runs for exactly the configured latency. A failed ASSERT here returns from this helper, not
  // from the test that called it.
  void LoadRewarded(const std::string& id) {
    ads.LoadRewardedAd(id);
    e.RunFor(0.5f);
    ASSERT_TRUE(ads.IsRewardedAdReady(id));
    events.clear();
  }

  // Declared before `ads`, whose initialiser looks the service up in this engine; members are
  // initialised in the order they are declared.
  Engine e;
  AdService& ads = AdService::Of(e);
  HeadlessAdPresenter* presenter = nullptr;
  std::vector<std::string> events;
  std::vector<AdInfo> revenue;
};

TEST_F(AdServiceTest, InitialisesOnALaterFrameWithTheKeyItWasGiven) {
  ads.InitializeSdk();
  EXPECT_FALSE(ads.IsInitialized());
  EXPECT_TRUE(events.empty());
  e.Step(1);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_EQ(events, std::vector<std::string>{"initialised"});
}

TEST_F(AdServiceTest, AMissingKeyFailsInitialisationAndLoads) {
  LogCapture log;
  ads.SetSdkKey("");
  ads.InitializeSdk();
  e.Step(1);
  EXPECT_FALSE(ads.IsInitialized());
  EXPECT_TRUE(log.ContainsSubstring("the SDK key (ads.sdk_key of the services configuration) is missing"));
  ads.LoadInterstitial("inter-1");
  e.Step(1);
  // A load without a working SDK still answers with a callback. Only the last event is compared,
  // which leaves room for a line from the failed start.
  EXPECT_EQ(events.back(), "inter load failed inter-1 -5601");
}

TEST_F(AdServiceTest, LoadCompletesAfterTheLatency) {
  Initialise();
  ads.LoadInterstitial("inter-1");
  // 29 frames are 0.483 s, just short of the 0.5 s latency; the next frame reaches it.
  e.Step(29);
  EXPECT_FALSE(ads.IsInterstitialReady("inter-1"));
  EXPECT_TRUE(events.empty());
  e.Step(1);
  EXPECT_TRUE(ads.IsInterstitialReady("inter-1"));
  EXPECT_EQ(events, std::vector<std::string>{"inter loaded inter-1"});
  EXPECT_FALSE(ads.IsRewardedAdReady("inter-1"));  // ready is per format
}

TEST_F(AdServiceTest, LoadFailuresCarryTheirCode) {
  Initialise();
  // Scripted results are used up in order, the first by "a" and the second by "b", and both arrive
  // within one frame instead of after 0.5 s. The later load of "a" finds none left and succeeds
  // after the usual latency.
  ads.Network().Script({false, ErrorCode::NoFill, 0.f});
  ads.Network().Script({false, ErrorCode::NetworkTimeout, 0.f});
  ads.LoadInterstitial("a");
  ads.LoadRewardedAd("b");
  e.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"inter load failed a 204", "rewarded load failed b -1001"}));
  EXPECT_FALSE(ads.IsInterstitialReady("a"));
  ads.LoadInterstitial("a");  // a failed unit can load again
  e.RunFor(0.5f);
  EXPECT_TRUE(ads.IsInterstitialReady("a"));
}

TEST_F(AdServiceTest, OfflineLoadsFailWithNoNetwork) {
  Initialise();
  App::Of(e).SetForcedOffline(true);
  ads.LoadInterstitial("a");
  e.RunFor(0.5f);
  EXPECT_EQ(events, std::vector<std::string>{"inter load failed a -1009"});
  App::Of(e).SetForcedOffline(false);
}

TEST_F(AdServiceTest, DisplayFailuresCarryTheirCode) {
  Initialise();
  ads.ShowInterstitial("never-loaded");
  e.Step(1);
  EXPECT_EQ(events, std::vector<std::string>{"inter display failed never-loaded -24"});

  events.clear();
  LoadRewarded("r");
  presenter->SetViewer(HeadlessAdPresenter::Viewer::FailToShow);
  ads.ShowRewardedAd("r");
  e.Step(1);
  EXPECT_EQ(events, std::vector<std::string>{"rewarded display failed r -5602"});
  // A refused show must not count as an ad on screen, or the next one would be turned away.
  EXPECT_FALSE(ads.IsShowingFullscreenAd());

  events.clear();
  presenter->SetViewer(HeadlessAdPresenter::Viewer::WatchToEnd);
  ads.LoadRewardedAd("r");
  ads.LoadInterstitial("i");
  e.RunFor(0.5f);
  events.clear();
  // Both ads are loaded, so the second show can fail only because the first is up: -23 here,
  // against -24 for an ad that was not loaded.
  ads.ShowRewardedAd("r");
  ads.ShowInterstitial("i");  // one full-screen ad at a time
  e.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded displayed r", "rewarded revenue r",
                                              "inter display failed i -23"}));
}

TEST_F(AdServiceTest, RewardedWatchedToTheEndGrantsTheRewardBeforeHidden) {
  Initialise();
  LoadRewarded("rw");
  ads.ShowRewardedAd("rw", "double_cash");
  EXPECT_TRUE(events.empty());                // nothing is delivered inside the call
  EXPECT_FALSE(ads.IsRewardedAdReady("rw"));  // a loaded ad shows once
  e.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded displayed rw", "rewarded revenue rw"}));
  EXPECT_EQ(presenter->Last().duration, 10.f);
  // With the frame already stepped this makes 9.92 s of the 10 s, so the ad is still up; the next
  // 0.2 s carries it past the end.
  e.RunFor(9.9f);
  EXPECT_TRUE(ads.IsShowingFullscreenAd());
  EXPECT_GT(presenter->LastState().remaining, 0.f);
  e.RunFor(0.2f);
  EXPECT_FALSE(ads.IsShowingFullscreenAd());
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded displayed rw", "rewarded revenue rw",
                                              "rewarded reward rw reward x1", "rewarded hidden rw"}));
}

TEST_F(AdServiceTest, ClosingARewardedAdEarlyGivesNoReward) {
  Initialise();
  LoadRewarded("rw");
  presenter->SetViewer(HeadlessAdPresenter::Viewer::CloseEarly, 2.f);
  ads.ShowRewardedAd("rw");
  e.RunFor(3.f);
  EXPECT_FALSE(ads.IsShowingFullscreenAd());
  EXPECT_EQ(events,
            (std::vector<std::string>{"rewarded displayed rw", "rewarded revenue rw", "rewarded hidden rw"}));
  // Runs well past the ad's full 10 s, so a reward that was merely late would show up as a fourth
  // event.
  e.RunFor(20.f);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(AdServiceTest, InterstitialCloseButtonWaitsForTheDelayAndClicksAreReported) {
  Initialise();
  ads.LoadInterstitial("i");
  e.RunFor(0.5f);
  events.clear();
  presenter->SetViewer(HeadlessAdPresenter::Viewer::CloseEarly, 0.5f);
  presenter->SetClickAfter(0.25f);
  ads.ShowInterstitial("i");
  // The viewer wants to leave at 0.5 s but the close button comes at 3 s: still up at 2.9 s, gone
  // at 3.1 s, and well before the full 5 s.
  e.RunFor(2.9f);
  EXPECT_TRUE(ads.IsShowingFullscreenAd());  // the viewer wants out, but no close button yet
  e.RunFor(0.2f);
  EXPECT_FALSE(ads.IsShowingFullscreenAd());
  EXPECT_EQ(events, (std::vector<std::string>{"inter displayed i", "inter revenue i", "inter clicked i",
                                              "inter hidden i"}));
}

TEST_F(AdServiceTest, RevenueReportsNetworkUnitFormatAndAmount) {
  Initialise();
  LoadRewarded("rw-unit");
  ads.ShowRewardedAd("rw-unit", "shop");
  e.Step(1);
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0].networkName, "LocalNetwork");
  EXPECT_EQ(revenue[0].adUnitIdentifier, "rw-unit");
  EXPECT_EQ(revenue[0].format, AdFormat::Rewarded);
  EXPECT_STREQ(FormatLabel(revenue[0].format), "REWARDED");
  EXPECT_EQ(revenue[0].placement, "shop");
  EXPECT_DOUBLE_EQ(revenue[0].revenue, 0.02);
}

// Records whether each of 40 loads was filled, in order. The service is built here and not taken
// from the engine, so its seed can be chosen and its BeginFrame is called by hand after each step.
// Zero latency settles a load in its own frame, and a new id each time keeps loads from meeting a
// unit that is already loaded.
std::vector<bool> Outcomes(uint64_t seed) {
  Engine e;
  e.GetSettings().SetFloat("ads.fill_rate", 0.5f);
  e.GetSettings().SetFloat("ads.load_latency", 0.f);
  AdService ads(seed);
  ads.SetSdkKey("test-sdk-key-0001");
  std::vector<bool> out;
  ads.Interstitial.OnAdLoadedEvent.AddListener(
      [&](const std::string&, const AdInfo&) { out.push_back(true); });
  ads.Interstitial.OnAdLoadFailedEvent.AddListener(
      [&](const std::string&, const ErrorInfo&) { out.push_back(false); });
  ads.InitializeSdk();
  e.Step(1);
  ads.BeginFrame();
  for (int i = 0; i < 40; ++i) {
    ads.LoadInterstitial("u" + std::to_string(i));
    e.Step(1);
    ads.BeginFrame();
  }
  return out;
}

TEST(AdNetwork, FillIsDeterministicPerSeedAndFollowsTheFillRate) {
  const auto a = Outcomes(7), b = Outcomes(7), c = Outcomes(8);
  ASSERT_EQ(a.size(), 40u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const auto fills = std::count(a.begin(), a.end(), true);
  // Half of 40 is 20; anything from 9 to 31 passes. The seed is fixed, so the count does not vary
  // between runs.
  EXPECT_GT(fills, 8);
  EXPECT_LT(fills, 32);
}

TEST_F(AdServiceTest, BannersAndMrecsLoadShowAndPayOnFirstDisplay) {
  Initialise();
  std::vector<std::string> view;
  ads.Banner.OnAdLoadedEvent.AddListener(
      [&](const std::string& id, const AdInfo&) { view.push_back("loaded " + id); });
  ads.Banner.OnAdRevenuePaidEvent.AddListener([&](const std::string& id, const AdInfo& i) {
    view.push_back("revenue " + id + " " + FormatLabel(i.format));
  });
  ads.MRec.OnAdRevenuePaidEvent.AddListener([&](const std::string& id, const AdInfo& i) {
    view.push_back("revenue " + id + " " + FormatLabel(i.format));
  });
  ads.CreateBanner("b", AdViewPosition::BottomCenter);
  ads.SetBannerBackgroundColor("b", Vec4(1.f, 1.f, 1.f, 1.f));
  ads.CreateMRec("m", AdViewPosition::Centered);
  e.RunFor(0.5f);
  // Creating a view also loads it, but showing it is what pays. "loaded m" is absent because the
  // test listens for loads on Banner alone.
  EXPECT_EQ(view, std::vector<std::string>{"loaded b"});
  ASSERT_TRUE(ads.View("b"));
  EXPECT_TRUE(ads.View("b")->loaded);
  EXPECT_EQ(ads.View("b")->backgroundColor, Vec4(1.f));
  ads.ShowBanner("b");
  ads.ShowMRec("m");
  e.Step(2);
  EXPECT_EQ(view, (std::vector<std::string>{"loaded b", "revenue b BANNER", "revenue m MREC"}));
  ads.HideBanner("b");
  EXPECT_FALSE(ads.View("b")->visible);
  ads.ShowBanner("b");
  e.Step(2);
  EXPECT_EQ(view.size(), 3u);  // one impression per load
  ads.HideMRec("m");
  EXPECT_FALSE(ads.View("m")->visible);
}

TEST_F(AdServiceTest, MediationDebuggerListsTheUnits) {
  LogCapture log;
  Initialise();
  ads.LoadInterstitial("inter-1");
  ads.ShowMediationDebugger();
  EXPECT_TRUE(ads.IsMediationDebuggerShowing());
  EXPECT_TRUE(log.ContainsSubstring("INTER 'inter-1': loading"));
}

// A full-screen ad covers the game: game time stands still while it is up (its own countdown
// runs on real time) and runs on at the scale the game had once it is closed.
struct CoverCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  AdFormat format;
  HeadlessAdPresenter::Viewer viewer;
  float closeAfter;
};
// gtest finds this by name and prints the case's name in place of its raw bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class AdServiceCoverTest : public AdServiceTest, public ::testing::WithParamInterface<CoverCase> {
 protected:
  // The time scale is static and outlives the fixture's engine. TearDown runs even after a failed
  // ASSERT, so a scale of 0 or 0.5 does not leak into the next test.
  void TearDown() override { Time::SetTimeScale(1.f); }
  void Load(AdFormat f, const std::string& id) {
    if (f == AdFormat::Interstitial) ads.LoadInterstitial(id);
    if (f == AdFormat::Rewarded) ads.LoadRewardedAd(id);
    if (f == AdFormat::AppOpen) ads.LoadAppOpenAd(id);
    e.RunFor(0.5f);
  }
  void Show(AdFormat f, const std::string& id) {
    if (f == AdFormat::Interstitial) ads.ShowInterstitial(id);
    if (f == AdFormat::Rewarded) ads.ShowRewardedAd(id);
    if (f == AdFormat::AppOpen) ads.ShowAppOpenAd(id);
  }
};

TEST_P(AdServiceCoverTest, GameTimeStandsStillWhileTheAdIsUpAndRunsOnAtItsScaleAfter) {
  const CoverCase& c = GetParam();
  Initialise();
  Load(c.format, "u");
  presenter->SetViewer(c.viewer, c.closeAfter);
  // Set to something other than 1 before the show, so restoring a plain 1 afterwards would fail
  // the test.
  Time::SetTimeScale(0.5f);
  Show(c.format, "u");
  ASSERT_TRUE(ads.IsShowingFullscreenAd());
  // Game time stops inside the show call itself, before a frame runs, although the callbacks wait
  // for the next one.
  EXPECT_EQ(Time::TimeScale(), 0.f);
  e.Step(1);
  const float covered = Time::Now();
  // Must stay below the earliest close, the 3 s button: with the step above it comes to about 2.52
  // s.
  e.RunFor(2.5f);
  ASSERT_TRUE(ads.IsShowingFullscreenAd());
  EXPECT_EQ(Time::Now(), covered);
  EXPECT_GT(presenter->LastState().elapsed, 2.4f);  // the ad's own countdown goes on
  // Brings the total to about 12.5 s, past the longest case, a rewarded ad watched for 10 s.
  e.RunFor(10.f);
  ASSERT_FALSE(ads.IsShowingFullscreenAd());
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  const float after = Time::Now();
  e.RunFor(1.f);
  // One real second at scale 0.5 is 0.5 s of game time; the tolerance is a little over one 1/60 s
  // frame.
  EXPECT_NEAR(Time::Now() - after, 0.5f, 0.02f);
}

// A closeAfter of 0 with CloseEarly means the viewer wants out at once and has to wait for the
// button. The rewarded case uses 3 s to outlast the check at about 2.52 s; a new case must do so
// too and end before about 12.5 s.
INSTANTIATE_TEST_SUITE_P(
    Formats, AdServiceCoverTest,
    ::testing::Values(
        CoverCase{"InterstitialClosedAtItsButton", AdFormat::Interstitial, HeadlessAdPresenter::Viewer::CloseEarly, 0.f},
        CoverCase{"RewardedWatchedToTheEnd", AdFormat::Rewarded, HeadlessAdPresenter::Viewer::WatchToEnd, 0.f},
        CoverCase{"RewardedClosedEarly", AdFormat::Rewarded, HeadlessAdPresenter::Viewer::CloseEarly, 3.f},
        CoverCase{"AppOpenClosedAtItsButton", AdFormat::AppOpen, HeadlessAdPresenter::Viewer::CloseEarly, 0.f}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST_F(AdServiceTest, AnAdThatCannotBeShownAndBannersLeaveGameTimeRunning) {
  Initialise();
  LoadRewarded("rw");
  presenter->SetViewer(HeadlessAdPresenter::Viewer::FailToShow);
  ads.ShowRewardedAd("rw");
  ads.CreateBanner("b", AdViewPosition::BottomCenter);
  ads.CreateMRec("m", AdViewPosition::Centered);
  // Long enough for the failed show to be reported and both views to load, so the second measured
  // below has just the views on screen.
  e.RunFor(0.5f);
  ads.ShowBanner("b");
  ads.ShowMRec("m");
  const float before = Time::Now();
  e.RunFor(1.f);
  EXPECT_FALSE(Time::IsHeld());
  EXPECT_NEAR(Time::Now() - before, 1.f, 0.02f);
}

}  // namespace
}  // namespace engine::ads
