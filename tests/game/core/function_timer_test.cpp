/*
 * Exercises timers advanced by stepping a world, components that raise events when an object is
 * enabled or disabled, singletons made on demand, and images and sliders driven by a timer. The
 * tests load a scene first, then create the timer and chain callbacks on the returned handle, step
 * the world, and read counters that the callbacks changed by reference. Running timers are held in
 * the static activeTimerList, and the handle stays readable after a timer has ended, which is how
 * isDestroyed can be checked.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/core/function_timer.h"
#include "game/core/singleton.h"
#include "game/core/singleton_controller.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own world and an empty
// scene. The timer list is static and lies outside the fixture.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([](Scene&) {});
  }
  // Hooks are told by object name alone; each comparison adds 0 or 1.
  int HookObjects() {
    int n = 0;
    for (auto* o : world.Scene().Objects()) n += o->Name() == "FunctionTimer";
    return n;
  }
  TestWorld world;
};

TEST_F(TimerTest, ShortTimerCompletesOnceOnFirstTickAndRemovesItsHook) {
  int calls = 0;
  // 0.01 s is shorter than one frame of 1/60 s, so a single step is enough to finish it.
  FunctionTimer::CreateTimer(0.01f)->OnComplete([&] { ++calls; });
  EXPECT_EQ(HookObjects(), 1);
  EXPECT_EQ(calls, 0);  // nothing happens inside the creating call
  world.Step(1);
  EXPECT_EQ(calls, 1);
  world.Step(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(HookObjects(), 0);
  EXPECT_TRUE(FunctionTimer::activeTimerList.empty());
}

TEST_F(TimerTest, CallbacksRunInOrderStartUpdateComplete) {
  std::vector<std::string> log;
  auto t = FunctionTimer::CreateTimer(0.05f, "t");
  t->OnStart([&] { log.push_back("start"); })
      ->OnValueUpdate([&] { log.push_back("value"); })
      ->OnComplete([&] { log.push_back("complete"); });
  // Two steps more than the timer needs, so a callback running after completion would show up as
  // an extra log entry.
  world.Step(5);
  // 0.05 s at 1/60 s per frame completes on the third frame.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "value", "value", "value", "complete"}));
}

TEST_F(TimerTest, RemainingTimeOfCountUp) {
  auto t = FunctionTimer::CreateTimer(120.f, "long");
  // 120 s less the 30 s run leaves 90; the tolerance of 0.05 s is three frames.
  world.RunFor(30.f);
  EXPECT_NEAR(t->GetRemainingTime(), 90.f, 0.05f);
}

TEST_F(TimerTest, StopPreventsCompletionAndLogs) {
  int calls = 0;
  auto t = FunctionTimer::CreateTimer(0.5f, "job");
  t->onComplete = [&] { ++calls; };  // assigned directly, as some callers do
  world.Step(2);
  t->Stop();
  EXPECT_TRUE(t->isDestroyed);
  EXPECT_TRUE(FunctionTimer::activeTimerList.empty());
  EXPECT_TRUE(world.Log().Contains("<color=orange>Timer stopped: job</color>"));
  // Runs well past the 0.5 s at which the timer would have completed, so a stop that failed to
  // hold would raise calls.
  world.RunFor(1.f);
  EXPECT_EQ(calls, 0);
  t->Stop();  // already ended: nothing, no second line
  EXPECT_EQ(world.Log().Count("<color=orange>Timer stopped: job</color>"), 1);
}

TEST_F(TimerTest, TimeScaleZeroFreezesTimersButValueUpdatesRun) {
  int updates = 0, completes = 0;
  auto t = FunctionTimer::CreateTimer(0.1f);
  t->OnValueUpdate([&] { ++updates; })->OnComplete([&] { ++completes; });
  Time::SetTimeScale(0.f);
  // Frames still pass at scale zero, only without scaled time: 30 steps give 30 value updates
  // while the full 0.1 s remains.
  world.Step(30);
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(completes, 0);
  EXPECT_FLOAT_EQ(t->GetRemainingTime(), 0.1f);
  Time::SetTimeScale(1.f);
  world.RunFor(0.2f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TimerTest, StopTimerByNameMatchesExactlyAndWarnsOtherwise) {
  auto named = FunctionTimer::CreateTimer(5.f, "Delivery");
  auto unnamed = FunctionTimer::CreateTimer(5.f);
  // Differs from "Delivery" only in case, which must be enough to miss it.
  FunctionTimer::StopTimerByName("delivery");
  EXPECT_TRUE(world.Log().Contains(LogLevel::Warning, "Timer with name 'delivery' not found."));
  EXPECT_FALSE(named->isDestroyed);
  FunctionTimer::StopTimerByName(std::nullopt);  // only the unnamed one matches
  EXPECT_TRUE(unnamed->isDestroyed);
  EXPECT_FALSE(named->isDestroyed);
  FunctionTimer::StopTimerByName("Delivery");
  EXPECT_TRUE(named->isDestroyed);
}

TEST_F(TimerTest, CountdownModeLogsCompletion) {
  auto t = FunctionTimer::CreateCountdownWithSlider(0.1f, "cd", nullptr, true);
  int done = 0;
  t->OnComplete([&] { ++done; });
  world.RunFor(0.2f);
  EXPECT_EQ(done, 1);
  // A countdown lowers its timer field from the duration, so it ends at zero or a fraction of a
  // frame below.
  EXPECT_LE(t->timer, 0.f);
  EXPECT_TRUE(world.Log().Contains("<color=red>Timer completed: cd</color>"));
}

TEST_F(TimerTest, ZeroOrNegativeDurationCompletesOnFirstFrame) {
  int calls = 0;
  // The callback is attached only after CreateTimer has returned, so a timer that completed inside
  // that call would miss it. Even a duration of -1 therefore has to wait for the first frame.
  FunctionTimer::CreateTimer(0.f)->OnComplete([&] { ++calls; });
  FunctionTimer::CreateTimer(-1.f)->OnComplete([&] { ++calls; });
  world.Step(1);
  EXPECT_EQ(calls, 2);
}

TEST_F(TimerTest, CallbackMayCreateAndStopTimers) {
  int second = 0;
  FunctionTimer::Ptr victim = FunctionTimer::CreateTimer(10.f, "victim");
  // This callback runs while timers are being advanced, and both removes one from the active list
  // and adds another. The inner lambda's reference to second stays valid because second belongs to
  // the test body, not to the outer lambda.
  FunctionTimer::CreateTimer(0.01f)->OnComplete([&] {
    FunctionTimer::StopTimerByName("victim");
    FunctionTimer::CreateTimer(0.01f)->OnComplete([&] { ++second; });
  });
  // The first step ends the outer timer; the other two leave room for the inner one, whichever
  // frame it first ticks in.
  world.Step(3);
  EXPECT_TRUE(victim->isDestroyed);
  EXPECT_EQ(second, 1);
}

TEST_F(TimerTest, SceneLoadEndsTimersSilentlyAndStartsAFreshList) {
  world.Engine().Scenes().Register("Other", [](Scene&) {});
  int calls = 0;
  auto t = FunctionTimer::CreateTimer(0.1f, "old");
  t->OnComplete([&] { ++calls; });
  world.Engine().Scenes().Load("Other");
  world.RunFor(0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(t->isDestroyed);
  auto fresh = FunctionTimer::CreateTimer(1.f, "new");
  // Exactly one entry means the old timer has left the list; an assert, since front() on an empty
  // list is undefined.
  ASSERT_EQ(FunctionTimer::activeTimerList.size(), 1u);
  EXPECT_EQ(FunctionTimer::activeTimerList.front(), fresh);
  EXPECT_TRUE(FunctionTimer::initMarker);
}

TEST_F(TimerTest, EnableDisableFiresAfterItsDelays) {
  SceneObject* o = world.Scene().CreateObject("ed");
  // Deactivated before the component is added, so that the delays and listeners are in place when
  // the object is first enabled.
  o->SetActive(false);
  auto* ed = o->AddComponent<EnableDisable>();
  ed->enableDelay = 0.5f;
  ed->disableDelay = 0.25f;
  int on = 0, off = 0;
  ed->onEnableEvent.AddListener([&] { ++on; });
  ed->onDisableEvent.AddListener([&] { ++off; });
  o->SetActive(true);
  // 0.4 s is still short of the 0.5 s delay; the next 0.2 s carries it past.
  world.RunFor(0.4f);
  EXPECT_EQ(on, 0);
  world.RunFor(0.2f);
  EXPECT_EQ(on, 1);
  o->SetActive(false);
  // The 0.25 s wait has to run out although the object is inactive by now.
  world.RunFor(0.3f);
  EXPECT_EQ(off, 1);
}

TEST_F(TimerTest, OnEventFiresAtOnce) {
  SceneObject* o = world.Scene().CreateObject("oe");
  o->SetActive(false);
  auto* oe = o->AddComponent<OnEvent>();
  int on = 0, off = 0;
  oe->onEnable.AddListener([&] { ++on; });
  oe->onDisable.AddListener([&] { ++off; });
  // No frame is stepped between these calls and the checks, so both events must fire inside
  // SetActive itself.
  o->SetActive(true);
  o->SetActive(false);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(off, 1);
}

// Two distinct types, since each has an instance of its own; only with two can a shared holder be
// shown.
class SingleA : public Singleton<SingleA> {};
class SingleB : public Singleton<SingleB> {};

TEST(SingletonTest, InstancesMadeOnDemandShareOneHolderThatSurvivesLoads) {
  TestWorld world;
  world.Engine().Scenes().Register("Other", [](Scene&) {});
  world.Load([](Scene&) {});
  SingleA* a = SingleA::Instance();
  SingleB* b = SingleB::Instance();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(&a->Owner(), &b->Owner());
  EXPECT_EQ(a->Owner().Name(), "-SingletonManager");
  EXPECT_EQ(SingleA::Instance(), a);
  int holders = 0;
  // The holder is looked for among the persistent objects, which a scene load leaves alone; that
  // is why the pointer a can still be compared after the load.
  for (auto* o : world.Engine().Scenes().Persistent().Objects()) holders += o->Name() == "-SingletonManager";
  EXPECT_EQ(holders, 1);
  world.Engine().Scenes().Load("Other");
  EXPECT_EQ(SingleA::Instance(), a);
}

TEST(SingletonTest, LastConstructedPlacedInstanceWinsAndDiesWithItsScene) {
  TestWorld world;
  world.Engine().Scenes().Register("Other", [](Scene&) {});
  SingleA *first = nullptr, *second = nullptr;
  world.Load([&](Scene& s) {
    first = s.CreateObject("one")->AddComponent<SingleA>();
    second = s.CreateObject("two")->AddComponent<SingleA>();
  });
  EXPECT_EQ(SingleA::Instance(), second);
  (void)first;
  // Both placed instances are destroyed with their scene, so first and second dangle from here on.
  // The check below goes by the holder's name and not by address, because a new object could reuse
  // an old address.
  world.Engine().Scenes().Load("Other");
  SingleA* made = SingleA::Instance();  // the placed one is gone: one is made on the holder
  EXPECT_EQ(made->Owner().Name(), "-SingletonManager");
}

TEST(SingletonTest, ControllerIsCreatedOnDemand) {
  TestWorld world;
  world.Load([](Scene&) {});
  Singleton_Controller* c = Singleton_Controller::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->TaskAssigner);
}

}  // namespace

#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace {

TEST(TimerDisplayTest, ImageIsShownFillsUpAndIsHiddenBeforeCompletion) {
  TestWorld world;
  world.Load([](Scene&) {});
  auto* imgObj = world.Scene().CreateObject("fill");
  auto* image = imgObj->AddComponent<engine::Image>();
  // Hidden beforehand, so that finding it active in OnStart proves the timer showed it.
  imgObj->SetActive(false);
  std::vector<float> fills;
  bool shownOnFirstFrame = false, hiddenAtCompletion = false;
  auto t = FunctionTimer::CreateCountdownWithImageFill(2.f, "fill", image);
  EXPECT_EQ(image->fillAmount, 0.f);
  EXPECT_NE(image->fillMethod, engine::FillMethod::None);
  // The object's state is recorded inside the callbacks, as looking after the run could not tell
  // whether the image was hidden before or after completion.
  t->OnStart([&] { shownOnFirstFrame = imgObj->ActiveSelf(); })
      ->OnValueUpdate([&] { fills.push_back(image->fillAmount); })
      ->OnComplete([&] { hiddenAtCompletion = !imgObj->ActiveSelf(); });
  world.RunFor(2.1f);
  EXPECT_TRUE(shownOnFirstFrame);
  EXPECT_TRUE(hiddenAtCompletion);
  ASSERT_FALSE(fills.empty());
  // One frame of a 2 s timer fills about 0.0083, so the first value must be near zero; a fill
  // running downwards would start near one.
  EXPECT_LT(fills.front(), 0.02f);
  EXPECT_GE(image->fillAmount, 1.f - 1e-5f);
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
}

TEST(TimerDisplayTest, CountdownSliderRunsDownAndStaysVisible) {
  TestWorld world;
  world.Load([](Scene&) {});
  auto* sObj = world.Scene().CreateObject("slider");
  auto* slider = sObj->AddComponent<engine::Slider>();
  auto t = FunctionTimer::CreateCountdownWithSlider(1.f, "cd", slider, true);
  EXPECT_FLOAT_EQ(slider->maxValue, 1.f);
  // Set by the creating call, before any frame has run.
  EXPECT_FLOAT_EQ(slider->Value(), 1.f);
  world.RunFor(0.5f);
  // Half of the 1 s has gone; the tolerance of 0.02 leaves room for one frame, about 0.0167.
  EXPECT_NEAR(slider->Value(), 0.5f, 0.02f);
  world.RunFor(0.6f);
  EXPECT_TRUE(t->isDestroyed);
  EXPECT_TRUE(sObj->ActiveSelf());
}

TEST(TimerDisplayTest, StopByNameHidesTheImage) {
  TestWorld world;
  world.Load([](Scene&) {});
  auto* imgObj = world.Scene().CreateObject("fill");
  auto* image = imgObj->AddComponent<engine::Image>();
  // The returned handle is dropped: the timer keeps running without it and is later found by name.
  FunctionTimer::CreateCountdownWithImageFill(5.f, "job", image);
  // Two frames out of 5 s, so the image can only be hidden by the stop and not by completion.
  world.Step(2);
  FunctionTimer::StopTimerByName("job");
  EXPECT_FALSE(imgObj->ActiveSelf());
}

}  // namespace
