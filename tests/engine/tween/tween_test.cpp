/*
 * Starts tweens on a scene object, lets the world's time run and compares the object's position,
 * rotation or scale with values worked out from the duration and ease. The fixture creates one
 * object for each test, and most tests read it through X(). Final checks run a little past the
 * nominal end, so they do not depend on a frame landing exactly on it.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

// InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutQuint at 0.5 is 1 - 0.5^5 = 0.96875. The
// Back curves leave the range 0 to 1 on purpose, and Flash goes up to 1, back to 0 and up again.
TEST(EaseTest, KnownValues) {
  struct Case {
    Ease e;
    float t, v;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.25f},    {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutSine, 0.5f, 0.5f},   {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::Flash, 1.f / 3.f, 1.f},   {Ease::Flash, 2.f / 3.f, 0.f},
  };
  for (auto& c : cases) EXPECT_NEAR(Evaluate(c.e, c.t), c.v, 1e-5f) << EaseName(c.e) << " t=" << c.t;
  // A curve that did not run from 0 to 1 would make a tween miss its start or target. This list is
  // kept by hand, so a new ease must be added to it.
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutQuint, Ease::InOutSine,
                 Ease::OutBack, Ease::InBack, Ease::Flash}) {
    EXPECT_NEAR(Evaluate(e, 0.f), 0.f, 1e-6f) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1.f), 1.f, 1e-6f) << EaseName(e);
  }
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](Scene& s) { obj = s.CreateObject("o"); });
  }
  float X() const { return obj->node().Position().x; }
  TestWorld world;
  SceneObject* obj = nullptr;
};

TEST_F(TweenTest, MoveReachesTargetAndCompletesOnce) {
  int completes = 0;
  tw::Move(*obj, {6, 0, 0}, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  world.RunFor(0.5f);
  EXPECT_NEAR(X(), 3.f, 0.01f);
  // The total is now 1.1 s for a 1 s tween, so several frames may follow the end without a second
  // completion.
  world.RunFor(0.6f);
  EXPECT_FLOAT_EQ(X(), 6.f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(world.Engine().Tweens().Count(), 0u);
}

TEST_F(TweenTest, YoyoLoopsComeBack) {
  // Each loop takes 0.5 s: out to 4 at 0.5 s, half way back at 0.75 s, and home by 1.05 s.
  tw::Move(*obj, {4, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  world.RunFor(0.5f);
  EXPECT_NEAR(X(), 4.f, 0.01f);
  world.RunFor(0.25f);
  EXPECT_NEAR(X(), 2.f, 0.1f);
  world.RunFor(0.3f);
  EXPECT_FLOAT_EQ(X(), 0.f);
}

TEST_F(TweenTest, IncrementalLoopsAccumulate) {
  // Each loop starts where the one before ended, so three loops of 1 unit end at 3 after 0.75 s.
  tw::Move(*obj, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  world.RunFor(1.f);
  EXPECT_NEAR(X(), 3.f, 1e-4f);
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilKilled) {
  Ref<Tween> t = &tw::Move(*obj, {1, 0, 0}, 0.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  world.RunFor(5.f);
  EXPECT_TRUE(t);
  EXPECT_TRUE(t->IsPlaying());
  t->Kill();
  // The reference is checked only after a step, which gives the engine a frame to remove the
  // killed tween.
  world.Step(1);
  EXPECT_FALSE(t);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  int completes = 0;
  Tween& a = tw::Move(*obj, {10, 0, 0}, 1.f).OnComplete([&] { ++completes; });
  world.RunFor(0.2f);
  float mid = X();
  // Killed without completion, the object stays where it is and the callback is skipped.
  a.Kill(false);
  world.RunFor(1.f);
  EXPECT_FLOAT_EQ(X(), mid);
  EXPECT_EQ(completes, 0);

  Tween& b = tw::Move(*obj, {-2, 0, 0}, 1.f).OnComplete([&] { ++completes; });
  world.Step(1);
  // Killed with completion, the object jumps to the target and the callback runs within this call:
  // both are checked before time moves on.
  b.Kill(true);
  EXPECT_FLOAT_EQ(X(), -2.f);
  EXPECT_EQ(completes, 1);
  world.RunFor(1.f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, TargetDestroyedKillsTweenSilently) {
  int completes = 0;
  Ref<Tween> t = &tw::Move(*obj, {10, 0, 0}, 1.f).OnComplete([&] { ++completes; });
  world.Step(2);
  Destroy(obj);
  // Runs past the tween's full second, so a completion that was merely late would show up too.
  world.RunFor(2.f);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(t);
}

TEST_F(TweenTest, DelayRelativeAndUnscaled) {
  obj->node().SetPosition({1, 0, 0});
  // Relative to the start at 1, the target is 3. The delay holds the object until 0.5 s, so 0.45 s
  // shows no movement, and 1.05 s is past delay and duration together.
  tw::Move(*obj, {2, 0, 0}, 0.5f).SetRelative().SetDelay(0.5f).SetEase(Ease::Linear);
  world.RunFor(0.45f);
  EXPECT_FLOAT_EQ(X(), 1.f);
  world.RunFor(0.6f);
  EXPECT_FLOAT_EQ(X(), 3.f);

  Time::SetTimeScale(0.f);
  float value = 0.f;
  tw::Float(nullptr, 0.f, 1.f, 0.5f, [&](float v) { value = v; }).SetIgnoreTimeScale();
  float frozen = 0.f;
  tw::Float(nullptr, 0.f, 1.f, 0.5f, [&](float v) { frozen = v; });
  world.RunFor(1.f);
  // The scale is set through a static call, so it is put back before other tests can run with time
  // stopped.
  Time::SetTimeScale(1.f);
  EXPECT_FLOAT_EQ(value, 1.f);
  EXPECT_FLOAT_EQ(frozen, 0.f);
}

TEST_F(TweenTest, RotateShortestVersusBeyond360) {
  tw::Rotate(*obj, {0, 270, 0}, 1.f).SetEase(Ease::Linear);
  world.RunFor(0.5f);
  // Shortest way from 0 to 270 is -90: half way is 315.
  EXPECT_NEAR(obj->node().EulerAngles().y, 315.f, 0.5f);
  world.RunFor(0.6f);
  auto* other = world.Scene().CreateObject("spin");
  float maxSeen = 0.f;
  // Beyond360 keeps both turns where the shortest way would be no movement at all. The final
  // rotation equals the start, so the largest angle seen is what proves that it turned.
  tw::Rotate(*other, {0, 720, 0}, 1.f, RotateMode::Beyond360).SetEase(Ease::Linear).OnUpdate([&] {
    maxSeen = std::max(maxSeen, other->node().EulerAngles().y);
  });
  world.RunFor(0.25f);
  EXPECT_NEAR(other->node().EulerAngles().y, 180.f, 1.f);  // a quarter of two turns
  world.RunFor(1.f);
  EXPECT_GT(maxSeen, 300.f);
  EXPECT_NEAR(Angle(other->node().Rotation(), QuatIdentity()), 0.f, 0.1f);
}

TEST_F(TweenTest, JumpArcsAndLands) {
  float peak = 0.f;
  // The peak is sampled once per update and can fall between two frames, hence the tolerance of
  // 0.05 below.
  tw::Jump(*obj, {4, 0, 0}, 2.f, 1, 1.f).OnUpdate([&] { peak = std::max(peak, obj->node().Position().y); });
  world.RunFor(1.1f);
  EXPECT_NEAR(peak, 2.f, 0.05f);
  EXPECT_FLOAT_EQ(X(), 4.f);
  EXPECT_FLOAT_EQ(obj->node().Position().y, 0.f);
}

TEST_F(TweenTest, ShakeMovesThenReturnsToStart) {
  obj->node().SetPosition({1, 2, 3});
  float maxOff = 0.f;
  tw::ShakePosition(*obj, 0.5f, Vec3(0.3f), 20, 90.f, true).OnUpdate([&] {
    maxOff = std::max(maxOff, glm::length(obj->node().Position() - Vec3(1, 2, 3)));
  });
  world.RunFor(0.6f);
  EXPECT_GT(maxOff, 0.05f);
  // Each axis may move by up to 0.3, so the offset is bounded by the diagonal, about 0.52.
  EXPECT_LE(maxOff, glm::length(Vec3(0.3f)) + 1e-4f);
  // Compared exactly: the shake must restore the start position and leave no remainder.
  EXPECT_EQ(obj->node().Position(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, SequenceRunsStepsInOrderWithCallbacks) {
  std::vector<std::string> log;
  auto& seq = tw::NewSequence(obj);
  // The first move fills 0 to 0.5 s, then "mid" is logged, and the second move and the joined
  // scale share 0.5 to 1 s. The checks fall at 0.25, 0.75 and 1.25 s.
  seq.Append(tw::Move(*obj, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("mid"); })
      .Append(tw::Move(*obj, {1, 5, 0}, 0.5f).SetEase(Ease::Linear))
      .Join(tw::Scale(*obj, 2.f, 0.5f))
      .OnComplete([&] { log.push_back("done"); });
  world.RunFor(0.25f);
  EXPECT_NEAR(X(), 0.5f, 0.05f);
  EXPECT_TRUE(log.empty());
  world.RunFor(0.5f);
  EXPECT_EQ(log, std::vector<std::string>{"mid"});
  EXPECT_FLOAT_EQ(X(), 1.f);  // the second move starts where the first ended
  world.RunFor(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"mid", "done"}));
  EXPECT_FLOAT_EQ(obj->node().Position().y, 5.f);
  EXPECT_FLOAT_EQ(obj->node().LocalScale().x, 2.f);
}

TEST_F(TweenTest, PauseAndPlay) {
  Tween& t = tw::Move(*obj, {1, 0, 0}, 1.f).SetEase(Ease::Linear);
  world.RunFor(0.25f);
  t.Pause();
  float at = X();
  world.RunFor(1.f);
  EXPECT_FLOAT_EQ(X(), at);
  // A quarter was done before the pause, so 0.75 s remain and the following second is enough.
  t.Play();
  world.RunFor(1.f);
  EXPECT_FLOAT_EQ(X(), 1.f);
}
