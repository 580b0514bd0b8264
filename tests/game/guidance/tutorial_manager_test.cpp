/*
 * Drives a real TutorialManager through whole game starts and checks its queue, the completion
 * keys in the settings store, the handlers that ran and the analytics records. Start builds a
 * manager in a new scene and registers the steps, whose handlers append to ran; the tests then
 * alternate StartNextTutorial and CompleteTutorial on the head of the queue. Calling Start again
 * within a test plays the part of a restart: the manager is new, while the store, ran and the
 * recorder carry over. Delays are covered by advancing the world's clock, so a step scheduled for
 * later starts only inside RunFor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/analytics.h"
#include "engine/settings/settings.h"
#include "game/guidance/tutorial_manager.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// A chain as long as the game's, led by the game's first step.
std::vector<std::string> ChainOf(int n) {
  // The first name is there before the loop, so n counts it: ChainOf(37) ends with Step36, and
  // ids[10] is Step10.
  std::vector<std::string> ids{"WelcomeScreen"};
  for (int i = 1; i < n; ++i) ids.push_back("Step" + std::to_string(i));
  return ids;
}

class TutorialManagerTest : public ::testing::Test {
 protected:
  TutorialManagerTest() {
    // Completion keys decide which steps get queued, so the globals are reset before and after
    // each test to keep one test's progress from shortening another's chain.
    game_testing::ResetGameGlobals();
    engine::Analytics::Of(world.Engine()).AddSink(rec);
    engine::Analytics::Of(world.Engine()).Initialize();
  }
  ~TutorialManagerTest() override { game_testing::ResetGameGlobals(); }

  // A new game start: a fresh manager over the same store, with every step of `ids`
  // registered; each step's handlers write what ran into `ran`.
  TutorialManager* Start(const std::vector<std::string>& ids) {
    // The old manager is replaced here, so a pointer taken from it before a restart must not be
    // used afterwards.
    world.Load([&](engine::Scene& s) { manager = s.CreateObject("Tutorials")->AddComponent<TutorialManager>(); });
    world.Step();
    // The handlers capture id by value because they run long after this loop variable has gone.
    for (const std::string& id : ids)
      manager->AddTutorial(id, [this, id] { ran.push_back("start " + id); },
                           [this, id] { ran.push_back("done " + id); });
    return manager;
  }
  engine::Settings& Store() { return engine::Settings::Current(); }
  // Flattens the records into comparable lines, such as "analytics tutorial_start index=0
  // tutorial_id=WelcomeScreen". Records of other types are dropped, and a progression without
  // levels throws at at(0) instead of giving a misleading line.
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const engine::AnalyticsRecord& r : rec->Records()) {
      if (r.type == "progression") {
        out.push_back(r.service + " " + r.status + " " + r.levels.at(0));
      } else if (r.type == "event") {
        std::string line = r.service + " " + r.name;
        for (const auto& [k, v] : r.parameters) line += " " + k + "=" + v;
        out.push_back(line);
      }
    }
    return out;
  }

  TestWorld world;
  std::shared_ptr<engine::MemoryAnalyticsRecorder> rec = std::make_shared<engine::MemoryAnalyticsRecorder>();
  TutorialManager* manager = nullptr;
  // Start does not clear this, so after a restart it still holds the entries of the earlier run.
  std::vector<std::string> ran;
};

TEST_F(TutorialManagerTest, AFreshStoreQueuesEveryStepInOrderAndStartsTheFirst) {
  const std::vector<std::string> ids = ChainOf(37);
  Start(ids);
  // A fatal check, because the loop below indexes the queue up to 36.
  ASSERT_EQ(manager->tutorialQueue.size(), 37u);
  for (int i = 0; i < 37; ++i) {
    EXPECT_EQ(manager->tutorialQueue[i], ids[i]);
    EXPECT_EQ(manager->Find(ids[i])->Index, i);
  }
  manager->StartNextTutorial();
  world.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"start WelcomeScreen"}));
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "Tutorial <color=green> WelcomeScreen </color> started."));
  // One start is reported to both services. The number inside the attribution level is the step's
  // Index, the same value that analytics sends as index.
  EXPECT_EQ(Reported(), (std::vector<std::string>{"attribution start V10_0_Tutorial_WelcomeScreen",
                                                  "analytics tutorial_start index=0 tutorial_id=WelcomeScreen"}));
}

TEST_F(TutorialManagerTest, StepsDoneInAnEarlierRunAreRegisteredButNotQueued) {
  const std::vector<std::string> ids = ChainOf(37);
  // The keys must be in the store before Start, since registration is what decides whether a step
  // is queued.
  for (int i = 0; i < 10; ++i) Store().SetInt(ids[i], 1);
  Start(ids);
  ASSERT_EQ(manager->tutorialQueue.size(), 27u);
  EXPECT_EQ(manager->tutorialQueue.front(), ids[10]);
  // Index is the place in this run's queue, not in the full chain: with ten of 37 steps done, 27
  // remain and Step10 gets 0.
  EXPECT_EQ(manager->Find(ids[10])->Index, 0);
  EXPECT_TRUE(manager->IsTutorialCompleted(ids[0]));
  EXPECT_FALSE(manager->IsTutorialCompleted(ids[10]));
  EXPECT_FALSE(manager->IsTutorialCompleted("NeverRegistered"));
  manager->StartNextTutorial();
  EXPECT_EQ(ran, (std::vector<std::string>{"start " + ids[10]}));
}

TEST_F(TutorialManagerTest, ASavedCompletionWritesTheKeyBeforeItsHandlersRunAndStartsTheNextHalfASecondLater) {
  Start({"WelcomeScreen", "OpenShop"});
  bool keyWrittenWhenHandlerRan = false;
  // Added after the handler from Start. It reads the store at the moment the event fires, which a
  // check after CompleteTutorial returns could not tell apart from a later write.
  manager->Find("WelcomeScreen")->OnTutorialCompleted.AddListener(
      [&] { keyWrittenWhenHandlerRan = Store().GetInt("WelcomeScreen", 0) == 1; });
  manager->StartNextTutorial();
  // The second argument asks for the next step to be started after the delay. The third, left out
  // here, says whether to write the key, and the default is to write it.
  manager->CompleteTutorial("WelcomeScreen", true);
  EXPECT_TRUE(keyWrittenWhenHandlerRan);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "Tutorial <color=blue> WelcomeScreen </color>  completed."));
  // 0.4 s stops short of the half-second delay and the next 0.2 s passes it, so the two checks
  // bracket the moment when OpenShop starts.
  world.RunFor(0.4f);
  EXPECT_EQ(ran, (std::vector<std::string>{"start WelcomeScreen", "done WelcomeScreen"}));
  world.RunFor(0.2f);
  EXPECT_EQ(ran.back(), "start OpenShop");
  EXPECT_EQ(Reported(),
            (std::vector<std::string>{"attribution start V10_0_Tutorial_WelcomeScreen",
                                      "analytics tutorial_start index=0 tutorial_id=WelcomeScreen",
                                      "attribution complete 0_Tutorial_WelcomeScreen",
                                      "analytics tutorial_complete index=0 tutorial_id=WelcomeScreen",
                                      "attribution start V10_1_Tutorial_OpenShop",
                                      "analytics tutorial_start index=1 tutorial_id=OpenShop"}));
}

TEST_F(TutorialManagerTest, UnsavedCompletionsAreWrittenByTheNextSavedOneAndRedoneAfterARestartBeforeIt) {
  const std::vector<std::string> ids{"PickFirstTrash", "PickTrash", "PickAllTrash", "Home"};
  Start(ids);
  manager->StartNextTutorial();
  // Neither starts the next step nor writes the key, yet the step leaves the queue: the
  // StartNextTutorial that follows reaches PickTrash. Until a saved completion comes, its name is
  // kept only in unsavedTutorials.
  manager->CompleteTutorial("PickFirstTrash", false, false);
  manager->StartNextTutorial();
  manager->CompleteTutorial("PickTrash", false, false);
  EXPECT_EQ(ran, (std::vector<std::string>{"start PickFirstTrash", "done PickFirstTrash", "start PickTrash",
                                           "done PickTrash"}));
  EXPECT_FALSE(manager->IsTutorialCompleted("PickTrash"));
  EXPECT_EQ(Store().GetInt("PickTrash", 0), 0);
  ASSERT_EQ(manager->unsavedTutorials.size(), 2u);

  // A restart now: both are pending again, the chain resumes at the first of them.
  Start(ids);
  EXPECT_EQ(manager->tutorialQueue.front(), "PickFirstTrash");
  EXPECT_EQ(manager->tutorialQueue.size(), 4u);

  for (const char* id : {"PickFirstTrash", "PickTrash"}) {
    manager->StartNextTutorial();
    manager->CompleteTutorial(id, false, false);
  }
  manager->StartNextTutorial();
  // A saved completion writes its own key and those of the two steps waiting before it, so the
  // next start queues only Home.
  manager->CompleteTutorial("PickAllTrash", false, true);
  for (const char* id : {"PickFirstTrash", "PickTrash", "PickAllTrash"}) EXPECT_TRUE(manager->IsTutorialCompleted(id)) << id;
  Start(ids);
  EXPECT_EQ(manager->tutorialQueue, (std::deque<std::string>{"Home"}));
}

TEST_F(TutorialManagerTest, CompletionsThatDoNotMatchTheRunningHead) {
  Start({"WelcomeScreen", "OpenShop"});
  manager->StartNextTutorial();

  // Never registered: an error, and the chain does not move even when asked to.
  manager->CompleteTutorial("NoSuchStep", true);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Error, "Tutorial NoSuchStep not found."));
  world.RunFor(1.f);
  EXPECT_EQ(ran, (std::vector<std::string>{"start WelcomeScreen"}));

  // Registered but not the head: nothing completes; the scheduled start finds the head
  // already running and does not run its start handlers a second time.
  manager->CompleteTutorial("OpenShop", true);
  world.RunFor(1.f);
  EXPECT_EQ(ran, (std::vector<std::string>{"start WelcomeScreen"}));
  EXPECT_FALSE(manager->IsTutorialCompleted("OpenShop"));

  // The same step twice: the second call finds another head and completes nothing.
  manager->CompleteTutorial("WelcomeScreen", false);
  manager->CompleteTutorial("WelcomeScreen", false);
  EXPECT_EQ(ran, (std::vector<std::string>{"start WelcomeScreen", "done WelcomeScreen"}));
  EXPECT_EQ(manager->tutorialQueue, (std::deque<std::string>{"OpenShop"}));
}

TEST_F(TutorialManagerTest, StartingSkipsAHeadCompletedMeanwhileAndARepeatedRegistrationKeepsTheFirst) {
  Start({"WelcomeScreen", "OpenShop"});
  manager->AddTutorial("OpenShop", [&] { ran.push_back("second registration"); });
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Warning, "Tutorial OpenShop already exists."));
  EXPECT_EQ(manager->tutorialQueue.size(), 2u);

  // The key is set behind the manager's back, after the step was queued. Starting must therefore
  // consult the store again and drop the finished head before it runs OpenShop.
  Store().SetInt("WelcomeScreen", 1);
  manager->StartNextTutorial();
  EXPECT_EQ(ran, (std::vector<std::string>{"start OpenShop"}));
  // A running step stays at the head until it is completed; starting it does not take it out.
  EXPECT_EQ(manager->tutorialQueue, (std::deque<std::string>{"OpenShop"}));
  // Completing a step that is already done raises nothing.
  manager->tutorialQueue.push_front("WelcomeScreen");
  manager->CompleteTutorial("WelcomeScreen");
  EXPECT_EQ(ran, (std::vector<std::string>{"start OpenShop"}));
}

TEST_F(TutorialManagerTest, TheWholeTutorialFlagIsItsOwnKey) {
  // Static, so it can be asked before any manager exists.
  EXPECT_FALSE(TutorialManager::IsWholeTutorialCompleted());
  Store().SetInt(TutorialManager::kTutorialCompletedKey, 1);
  EXPECT_TRUE(TutorialManager::IsWholeTutorialCompleted());
  Start({"WelcomeScreen"});
  // The flag says nothing about single steps.
  EXPECT_FALSE(manager->IsTutorialCompleted("WelcomeScreen"));
}

}  // namespace
