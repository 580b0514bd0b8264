/*
 * Runs coroutine sequences on a component and checks when each wait lets them go on and what stops
 * them. Host has small coroutines for the different waits, which write to its log as they pass a
 * point; the tests start one with StartSequence, advance the world and read the log. The fixture
 * steps one frame first, so a test begins with an active owner that has already been through a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/core/sequence.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

struct Host : Behaviour {
  std::vector<std::string> log;
  bool flag = false;
  Sequence Waits(float s) {
    log.push_back("begin");
    co_await Wait(s);
    log.push_back("after wait");
  }
  Sequence Realtime(float s) {
    co_await WaitRealtime(s);
    log.push_back("real");
  }
  Sequence Until() {
    // Both waits watch one flag: the first passes when it turns true, the second holds until it
    // turns false again.
    co_await WaitUntil([this] { return flag; });
    log.push_back("until");
    co_await WaitWhile([this] { return flag; });
    log.push_back("while");
  }
  Sequence Frames() {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame();
      log.push_back("frame");
    }
  }
  Sequence Inner() {
    log.push_back("inner start");
    co_await Wait(0.1f);
    log.push_back("inner end");
  }
  Sequence Outer() {
    log.push_back("outer start");
    co_await Inner();
    log.push_back("outer end");
  }
  Sequence Forever() {
    log.push_back("forever");
    co_await WaitForever();
    log.push_back("never");
  }
  Sequence SelfStop() {
    log.push_back("a");
    co_await NextFrame();
    StopAllSequences();
    log.push_back("b");  // the body runs on until its next suspension
    co_await NextFrame();
    log.push_back("c");
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](Scene& s) {
      obj = s.CreateObject("host");
      host = obj->AddComponent<Host>();
    });
    world.Step(1);
  }
  TestWorld world;
  SceneObject* obj = nullptr;
  Host* host = nullptr;
};

TEST_F(SequenceTest, FirstStepRunsInsideStart) {
  host->StartSequence(host->Waits(1.f));
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
}

TEST_F(SequenceTest, WaitCountsScaledGameTime) {
  host->StartSequence(host->Waits(1.f));
  world.Step(59);
  EXPECT_EQ(host->log.size(), 1u);
  world.Step(1);  // 60 frames of 1/60 s
  EXPECT_EQ(host->log.back(), "after wait");
}

TEST_F(SequenceTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealtime) {
  host->StartSequence(host->Waits(0.5f));
  host->StartSequence(host->Realtime(0.5f));
  // Set after both have started. Game time now adds nothing to the first wait, while 2 s of real
  // time are ample for the second.
  Time::SetTimeScale(0.f);
  world.RunFor(2.f);
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "real"}));
  Time::SetTimeScale(2.f);
  // At double speed the untouched 0.5 s wait needs 0.25 s of real time; 0.26 s is just past that.
  world.RunFor(0.26f);
  EXPECT_EQ(host->log.back(), "after wait");
  Time::SetTimeScale(1.f);
}

TEST_F(SequenceTest, WaitUntilAndWhileFollowThePredicate) {
  host->StartSequence(host->Until());
  world.Step(5);
  EXPECT_TRUE(host->log.empty());
  host->flag = true;
  world.Step(1);
  EXPECT_EQ(host->log, (std::vector<std::string>{"until"}));
  world.Step(3);
  EXPECT_EQ(host->log.size(), 1u);
  host->flag = false;
  world.Step(1);
  EXPECT_EQ(host->log.back(), "while");
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
  host->StartSequence(host->Frames());
  world.Step(1);
  EXPECT_EQ(host->log.size(), 1u);
  // Two of these five frames finish the loop, and the other three find nothing left to resume.
  world.Step(5);
  EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(SequenceTest, NestedSequenceRunsToItsEndFirst) {
  host->StartSequence(host->Outer());
  EXPECT_EQ(host->log, (std::vector<std::string>{"outer start", "inner start"}));
  world.RunFor(0.2f);
  EXPECT_EQ(host->log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(SequenceTest, DeactivationAndDestroyStopSequences) {
  host->StartSequence(host->Waits(0.1f));
  obj->SetActive(false);
  EXPECT_EQ(world.Engine().Sequences().Count(), 0u);
  obj->SetActive(true);
  world.RunFor(0.5f);
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));  // not resumed after reactivation

  host->StartSequence(host->Forever());
  EXPECT_EQ(world.Engine().Sequences().Count(), 1u);
  Destroy(obj);
  // Sequences stop inside Destroy itself, although the object is only removed when a frame ends,
  // which the step below lets happen.
  EXPECT_EQ(world.Engine().Sequences().Count(), 0u);
  world.Step(1);
}

TEST_F(SequenceTest, DisablingTheComponentDoesNotStopIt) {
  host->StartSequence(host->Waits(0.1f));
  host->SetEnabled(false);
  world.RunFor(0.2f);
  EXPECT_EQ(host->log.back(), "after wait");
}

TEST_F(SequenceTest, StopByIdAndSelfStop) {
  // This sequence never ends by itself, so only StopSequence can account for its id no longer
  // running.
  SequenceId id = host->StartSequence(host->Forever());
  host->StopSequence(id);
  EXPECT_FALSE(world.Engine().Sequences().IsRunning(id));
  host->log.clear();
  host->StartSequence(host->SelfStop());
  world.Step(3);
  // "c" is missing because a stop made from inside the body takes hold at the next co_await.
  EXPECT_EQ(host->log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SequenceTest, InactiveOwnerRefusesToStart) {
  obj->SetActive(false);
  // A refused start returns 0. Calling Waits creates the coroutine without running its body, so
  // even "begin" is missing from the log.
  EXPECT_EQ(host->StartSequence(host->Waits(1)), 0u);
  EXPECT_TRUE(host->log.empty());
  EXPECT_TRUE(world.Log().Contains(LogLevel::Warning,
                                   "Sequence couldn't be started because the object 'host' is inactive"));
}

}  // namespace
