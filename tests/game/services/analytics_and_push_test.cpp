/*
 * Runs the game's analytics and push components in a test world and checks which events reach an
 * in-memory recorder. The fixture adds the recorder as an analytics sink before a scene loads, so
 * events sent during loading are caught too. Tests then call the components, invoke messaging
 * signals or click menu buttons, and step the world. Event checks compare the whole ordered list,
 * so a repeated or extra event fails just as a missing one does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/services/analytics.h"
#include "engine/services/push_messaging.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/flow/main_menue_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/services_setup.h"
#include "game/services/analytics_events.h"
#include "game/services/push_notification.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// "name param=value ..." for every named event, in order.
std::vector<std::string> Events(const engine::MemoryAnalyticsRecorder& rec) {
  std::vector<std::string> out;
  for (const engine::AnalyticsRecord& r : rec.Records()) {
    // Records of other types are skipped, so they cannot upset the exact list comparisons.
    if (r.type != "event") continue;
    std::string line = r.name;
    // A single parameter gives a line such as "lvlStart status=1"; more would follow in the order
    // the container yields them.
    for (auto& [k, v] : r.parameters) line += " " + k + "=" + v;
    out.push_back(line);
  }
  return out;
}

class AnalyticsAndPushTest : public ::testing::Test {
 protected:
  AnalyticsAndPushTest() {
    // Members are built before this body runs, so the reset happens with the world already in
    // place. The reset in the destructor likewise comes before the world is torn down.
    game_testing::ResetGameGlobals();
    engine::Analytics::Of(world.Engine()).AddSink(rec);
  }
  ~AnalyticsAndPushTest() override { game_testing::ResetGameGlobals(); }
  AnalyticsEvents* LoadServices() {
    AnalyticsEvents* events = nullptr;
    world.Load([&](engine::Scene& s) { events = game::AddAnalyticsServices(s); });
    return events;
  }

  TestWorld world;
  std::shared_ptr<engine::MemoryAnalyticsRecorder> rec = std::make_shared<engine::MemoryAnalyticsRecorder>();
};

TEST_F(AnalyticsAndPushTest, LevelEventsCountTheStartsAndAnEndReportsTheLevelItEnds) {
  AnalyticsEvents* events = LoadServices();
  events->PlayEvent();
  events->LvlStartEvent();
  events->LvlStartEvent();
  // The end event does not raise the counter: after two starts lvl is 2, and the end carries
  // status=2.
  events->LvlEndEvent();
  world.Step(1);
  EXPECT_EQ(events->lvl, 2);
  EXPECT_EQ(Events(*rec), (std::vector<std::string>{"play_Btn status=Play_Button", "lvlStart status=1",
                                                    "lvlStart status=2", "lvlEnd status=2"}));
  // The scene's services started both analytics services.
  EXPECT_TRUE(engine::Analytics::Of(world.Engine()).IsInitialized());
  EXPECT_TRUE(engine::AttributionAnalytics::Of(world.Engine()).IsInitialized());
}

TEST_F(AnalyticsAndPushTest, OpeningFromAPushIsReportedOnceAcrossSceneLoads) {
  engine::PushMessaging& push = engine::PushMessaging::Of(world.Engine());
  // Set before the services load, so that the message is already waiting when they start.
  push.SetLaunchMessage("promo-7");
  LoadServices();
  world.RunFor(1.f);
  PushNotification* first = world.Engine().Scenes().FindObjectOfType<PushNotification>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->_dependencyStatus, engine::DependencyStatus::Available);
  EXPECT_TRUE(push.HasNotificationPermission());  // asked for, and the desktop grants it
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "push: received a registration token"));
  // The recorder is not cleared here, so the single entry expected at the end covers both loads
  // and the live message.
  LoadServices();  // the next scene's components
  world.RunFor(1.f);
  // A message that arrives while the game is open reports nothing.
  engine::PushMessage live;
  live.messageId = "live-1";
  push.OnMessageReceived.Invoke(live);
  EXPECT_EQ(Events(*rec), (std::vector<std::string>{"notification_open message_id=promo-7"}));
}

TEST_F(AnalyticsAndPushTest, AnUnavailableMessagingServiceOnlyLogsAnError) {
  LoadServices();
  PushNotification* push = world.Engine().Scenes().FindObjectOfType<PushNotification>();
  ASSERT_NE(push, nullptr);
  // The status is raised by hand, so the handler's effect is checked directly, without running the
  // world first.
  engine::PushMessaging::Of(world.Engine()).OnDependencyStatus.Invoke(engine::DependencyStatus::UnavailableMissing);
  EXPECT_EQ(push->_dependencyStatus, engine::DependencyStatus::UnavailableMissing);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Error,
                                   "push: could not resolve the messaging dependencies: UnavailableMissing"));
  EXPECT_FALSE(engine::PushMessaging::Of(world.Engine()).HasNotificationPermission());
}

TEST_F(AnalyticsAndPushTest, BothMainMenuButtonsThatStartPlayReportThePlayButton) {
  game::RegisterScenes(world.Engine().Scenes());
  engine::Settings::Current().SetInt(MainMenueManager::kPlayingFirstTimeKey, 1);  // so Continue is shown
  for (const char* button : {"Continue", "NewGame"}) {
    SCOPED_TRACE(button);
    // Without this, the second button's list would still hold the first button's event and have
    // two entries.
    rec->Clear();
    world.Engine().Scenes().Load(game::kMainMenuScene);
    world.Step(2);
    ASSERT_TRUE(engine::UiQuery::Click(std::string("Canvas/Menu/") + button));
    world.Step(1);
    EXPECT_EQ(Events(*rec), (std::vector<std::string>{"play_Btn status=Play_Button"}));
  }
}

}  // namespace
