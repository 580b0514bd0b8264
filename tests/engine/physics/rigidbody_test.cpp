/*
 * Checks how rigid bodies move, sleep, collide and react to bad input by building a scene, running
 * it and comparing poses, velocities and logs. Step counts frames and RunFor takes seconds. With
 * the default engine, 60 frames make 50 physics steps of 0.02 s, while tests that count single
 * steps use OneStepPerFrame so that a frame and a step are the same. Scene builders run inside
 * Load and fill the captured pointers, which must not be used before that.
 */
#include <gtest/gtest.h>


#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

TEST(Rigidbody, BoxFallsAndRestsOnFloor) {
  Engine e;
  SceneObject* box = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    box = DynamicBox(s, "Box", {0.f, 3.f, 0.f});
  });
  e.Scenes().Load("T");
  // Short enough that the box is still in the air, well above its resting height of 0.5.
  e.RunFor(0.3f);
  EXPECT_LT(box->node().Position().y, 3.f);  // falling
  e.RunFor(4.f);
  EXPECT_NEAR(box->node().Position().y, 0.5f, 0.02f);
  EXPECT_LT(box->GetComponent<Rigidbody>()->Speed(), 0.05f);
}

TEST(Rigidbody, AddForceChangesVelocityByModeOverOneStep) {
  struct Case {
    ForceMode mode;
    float expectedDv;  // for a push of 10 on mass 2 with dt 0.02
  };
  // Force and Acceleration are spread over the step, Impulse and VelocityChange act at once; only
  // Force and Impulse are divided by mass. The expected gains are therefore 0.1, 0.2, 5 and 10.
  const Case cases[] = {
      {ForceMode::Force, 10.f * 0.02f / 2.f},
      {ForceMode::Acceleration, 10.f * 0.02f},
      {ForceMode::Impulse, 10.f / 2.f},
      {ForceMode::VelocityChange, 10.f},
  };
  for (const Case& c : cases) {
    Engine e(OneStepPerFrame());
    Rigidbody* rb = nullptr;
    e.Scenes().Register("T", [&](Scene& s) {
      rb = DynamicBox(s, "Box", {0.f, 10.f, 0.f}, Vec3(1.f), 2.f)->GetComponent<Rigidbody>();
      // With gravity off and no floor in the scene, the push is the only thing that changes the
      // velocity.
      rb->SetUseGravity(false);
    });
    e.Scenes().Load("T");
    e.Step(1);
    // Starting at 1 rather than 0 shows that the push adds to the velocity instead of replacing
    // it.
    rb->SetVelocity({1.f, 0.f, 0.f});
    rb->AddForce({10.f, 0.f, 0.f}, c.mode);
    e.Step(1);
    EXPECT_NEAR(rb->Velocity().x - 1.f, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
    // The force lasts one step only.
    e.Step(1);
    // A force still applied would show up as a doubled gain, such as 0.2 instead of 0.1 for Force.
    EXPECT_NEAR(rb->Velocity().x - 1.f, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST(Rigidbody, ForceWakesASleepingBody) {
  Engine e(OneStepPerFrame());
  Rigidbody* rb = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    rb = DynamicBox(s, "Box", {0.f, 0.5f, 0.f})->GetComponent<Rigidbody>();
  });
  e.Scenes().Load("T");
  e.Step(1);
  // Put to sleep by hand, which saves waiting for the body to come to rest by itself.
  rb->Sleep();
  e.Step(1);
  ASSERT_TRUE(rb->IsSleeping());
  rb->AddForce({0.f, 0.f, -2000.f});
  // Checked before any further step: the AddForce call itself has to wake the body.
  EXPECT_FALSE(rb->IsSleeping());
  e.Step(10);
  EXPECT_LT(rb->Position().z, -0.1f);
}

TEST(Rigidbody, KinematicRoundTripKeepsPoseAndStillLands) {
  Engine e;
  SceneObject* box = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    box = DynamicBox(s, "Box", {0.f, 5.f, 0.f});
  });
  e.Scenes().Load("T");
  // Half a second into a drop from y = 5 the box is in mid-air and moving, so the switch to
  // kinematic has a real velocity to clear.
  e.RunFor(0.5f);
  Rigidbody* rb = box->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  const Vec3 held = box->node().Position();
  const Quat heldRot = box->node().Rotation();
  e.RunFor(1.f);
  // Compared exactly, not within a tolerance: a kinematic body must not drift at all while its
  // node is left alone.
  EXPECT_EQ(box->node().Position(), held);
  EXPECT_EQ(box->node().Rotation(), heldRot);
  EXPECT_EQ(rb->Velocity(), Vec3(0.f));
  rb->SetIsKinematic(false);
  // Read before the next step, so the switch back must itself keep the pose.
  EXPECT_EQ(rb->Position(), held);
  e.RunFor(4.f);
  // Still collides with the static floor after being re-added.
  EXPECT_NEAR(box->node().Position().y, 0.5f, 0.02f);
}

TEST(Rigidbody, KinematicBodyFollowsItsNodeAndPushes) {
  Engine e;
  SceneObject* pusher = nullptr;
  SceneObject* box = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    pusher = DynamicBox(s, "Pusher", {-2.f, 0.5f, 0.f});
    pusher->GetComponent<Rigidbody>()->SetIsKinematic(true);
    box = DynamicBox(s, "Box", {0.f, 0.5f, 0.f});
  });
  e.Scenes().Load("T");
  for (int i = 0; i < 60; ++i) {
    // 60 moves of 0.05 take the pusher 3 units, from x = -2 to 1. The two unit boxes touch once
    // its centre reaches -1, after 20 moves.
    pusher->node().Translate({0.05f, 0.f, 0.f});
    e.Step(1);
  }
  EXPECT_NEAR(pusher->node().Position().x, 1.f, 1e-4f);
  // The pusher's leading face ends at 1.5, so the box can only be this far along if it was pushed.
  EXPECT_GT(box->node().Position().x, 1.4f);
}

// Runs the same hit with and without the freeze. The point (0.5, 1, 0) is 0.5 to the side of and
// 0.5 above the box's centre at (0, 0.5, 0), so an impulse along -z gives torque about both x and
// y. The free run proves that the hit is strong enough to make the frozen result mean something.
TEST(Rigidbody, FrozenRotationStaysFrozenUnderOffCentreHit) {
  auto run = [](bool freeze) {
    Engine e;
    SceneObject* box = nullptr;
    e.Scenes().Register("T", [&](Scene& s) {
      Floor(s);
      box = DynamicBox(s, "Box", {0.f, 0.5f, 0.f});
      if (freeze) box->GetComponent<Rigidbody>()->SetFreezeRotation(true);
    });
    e.Scenes().Load("T");
    e.Step(2);
    // Off-centre: at a top corner, sideways.
    box->GetComponent<Rigidbody>()->AddForceAtPosition({0.f, 0.f, -6.f}, {0.5f, 1.f, 0.f},
                                                       ForceMode::Impulse);
    e.RunFor(1.f);
    return Angle(box->node().Rotation(), QuatIdentity());
  };
  EXPECT_GT(run(false), 5.f);  // the hit does spin a free box
  EXPECT_LT(run(true), 1e-3f);
}

TEST(Rigidbody, InterpolatedPoseLiesBetweenTheLastTwoSteps) {
  EngineConfig config;
  config.fixedFrameTime = 0.03f;  // 1.5 steps per frame: a leftover fraction every other frame
  Engine e(config);
  SceneObject* box = nullptr;
  e.Scenes().Register("T", [&](Scene& s) { box = DynamicBox(s, "Box", {0.f, 10.f, 0.f}); });
  e.Scenes().Load("T");
  // 0.03 s covers one step of 0.02 and leaves 0.01, which is half a step.
  e.Step(1);  // one step, half a step left over
  ASSERT_NEAR(Time::State().fixedStepAlpha, 0.5f, 1e-3f);
  const float before = box->node().Position().y;
  // The leftover 0.01 plus 0.03 is exactly two steps, so nothing remains; the next frame then
  // leaves half a step again.
  e.Step(1);  // two steps
  e.Step(1);  // one step, alpha 0.5
  // The node holds the pose of the latest step, the fourth, while before is from the first. The
  // box is falling, so a pose halfway between steps three and four lies strictly between those
  // heights.
  const float current = box->node().Position().y;
  Vec3 p;
  Quat q;
  ASSERT_TRUE(box->GetComponent<Rigidbody>()->GetInterpolatedPose(p, q));
  EXPECT_LT(p.y, before);
  EXPECT_GT(p.y, current);
}

TEST(Rigidbody, NonFiniteValuesAreRefusedWithAWarning) {
  Engine e(OneStepPerFrame());
  LogCapture log;
  SceneObject* box = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    box = DynamicBox(s, "Crate", {0.f, 0.5f, 0.f});
  });
  e.Scenes().Load("T");
  e.Step(1);
  Rigidbody* rb = box->GetComponent<Rigidbody>();
  const float nan = std::nanf("");
  const float inf = INFINITY;
  // Each of these five calls must leave the old value in place and log a message naming the
  // object.
  rb->SetVelocity({nan, 0.f, 0.f});
  rb->AddForce({0.f, inf, 0.f});
  rb->SetMass(nan);
  rb->SetAngularVelocity({0.f, 0.f, -inf});
  box->GetComponent<BoxCollider>()->SetSize({1.f, nan, 1.f});
  EXPECT_TRUE(log.ContainsSubstring("Rigidbody on 'Crate': refused non-finite velocity"));
  EXPECT_TRUE(log.ContainsSubstring("Rigidbody on 'Crate': refused non-finite force"));
  EXPECT_TRUE(log.ContainsSubstring("Rigidbody on 'Crate': refused non-finite mass"));
  EXPECT_TRUE(log.ContainsSubstring("Rigidbody on 'Crate': refused non-finite angular velocity"));
  EXPECT_TRUE(log.ContainsSubstring("BoxCollider on 'Crate': refused non-finite size"));
  // A non-finite node pose never reaches Bullet either.
  box->node().SetPosition({nan, 0.5f, 0.f});
  // The node itself accepts the bad position; it is refused when the step carries node poses over
  // to physics, so the message is expected only after this call.
  e.Step(1);
  EXPECT_TRUE(log.ContainsSubstring("refused non-finite pose of 'Crate'"));
  e.Step(5);
  EXPECT_TRUE(IsFinite(rb->Position()));
  EXPECT_TRUE(IsFinite(rb->Velocity()));
  // Still the mass that DynamicBox gave it, so the refused NaN was not stored.
  EXPECT_EQ(rb->Mass(), 1.f);
  // A ray straight down must meet the top of the box at y = 1, which shows that it kept both its
  // place and its unit size.
  auto hit = Physics::Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.y, 1.f, 0.02f);
  // Queries too.
  EXPECT_FALSE(Physics::Raycast({nan, 0.f, 0.f}, {0.f, -1.f, 0.f}).has_value());
  EXPECT_TRUE(Physics::OverlapBox({0.f, inf, 0.f}, Vec3(1.f)).empty());
}

namespace {
// Bit patterns of every dynamic pose after a scripted run.
std::vector<uint32_t> RunPile() {
  Engine e;
  std::vector<SceneObject*> boxes;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    StaticBox(s, "Ramp", {0.f, 0.5f, -2.f}, {4.f, 0.3f, 2.f})->node().SetEulerAngles({20.f, 0.f, 0.f});
    // Position, size and tilt come from i alone, so there is no random input to differ between
    // runs. For i = 7 the box is at (1.1, 6.2, -1.5) with size 0.6 and is turned by 29 and 37
    // degrees.
    for (int i = 0; i < 40; ++i) {
      SceneObject* b = DynamicBox(s, "B" + std::to_string(i),
                                  {static_cast<float>(i % 4) * 0.7f - 1.f, 2.f + static_cast<float>(i) * 0.6f,
                                   static_cast<float>(i % 3) * 0.5f - 2.f},
                                  Vec3(0.5f + 0.05f * static_cast<float>(i % 5)));
      b->node().SetEulerAngles({static_cast<float>(i * 17 % 90), static_cast<float>(i * 31 % 180), 0.f});
      boxes.push_back(b);
    }
  });
  e.Scenes().Load("T");
  for (int f = 0; f < 240; ++f) {
    // Kicks one box every 30 frames: box 0 at frame 0, box 1 at frame 30, up to box 7 at frame
    // 210.
    if (f % 30 == 0)
      boxes[static_cast<size_t>(f / 30)]->GetComponent<Rigidbody>()->AddForce({50.f, 0.f, 0.f},
                                                                              ForceMode::Impulse);
    e.Step(1);
  }
  return PoseBits(boxes);
}
}  // namespace

TEST(Rigidbody, SameSceneAndInputsGiveBitIdenticalPoses) {
  // Each call builds its own Engine and scene, so a difference would have to come from state that
  // outlives them or from an unstable order inside the simulation.
  const auto a = RunPile();
  const auto b = RunPile();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b);
}

TEST(Rigidbody, PhysicsStepsFollowTheFixedClock) {
  Engine e;
  e.Scenes().Register("T", [](Scene& s) { DynamicBox(s, "Box", {0.f, 10.f, 0.f}); });
  e.Scenes().Load("T");
  e.Step(60);  // one second at 60 Hz = 50 steps of 0.02
  EXPECT_EQ(PhysicsWorld::Get().StepCount(), 50u);
  // A time scale of 0 stops the fixed clock: frames still run, but the step count must not move.
  Time::SetTimeScale(0.f);
  e.Step(30);
  EXPECT_EQ(PhysicsWorld::Get().StepCount(), 50u);
  // The scale is set through a static call, not on e, so it is put back for whatever runs next.
  Time::SetTimeScale(1.f);
}

TEST(Rigidbody, ReloadingASceneRebuildsTheWorldAndRepeatsTheSimulation) {
  Engine e;
  e.Scenes().Register("Drop", [](Scene& s) {
    Floor(s);
    for (int i = 0; i < 10; ++i) {
      SceneObject* b =
          DynamicBox(s, "B" + std::to_string(i), {0.3f * static_cast<float>(i), 1.f + 1.1f * i, 0.f});
      b->node().SetEulerAngles({10.f * static_cast<float>(i), 0.f, 5.f});
      b->AddComponent<ContactLog>();
    }
  });
  auto run = [&] {
    e.Scenes().Load("Drop");
    // 240 frames at 60 Hz are 4 s, or 200 steps of 0.02, so no leftover time shifts the steps of
    // the second run.
    e.Step(240);  // a whole number of physics steps
    std::vector<Vec3> poses;
    int enters = 0;
    for (SceneObject* o : e.Scenes().Active().Objects()) {
      poses.push_back(o->node().Position());
      if (auto* log = o->GetComponent<ContactLog>()) enters += static_cast<int>(log->enters.size());
    }
    return std::make_pair(poses, enters);
  };
  const auto first = run();
  const auto second = run();
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
  // Guards the comparison above, which would also pass if neither run recorded a contact.
  EXPECT_GT(first.second, 0);
  // Ten boxes and the floor; bodies left over from the first load would raise the count.
  EXPECT_EQ(PhysicsWorld::Get().ObjectCount(), 11u);  // the old scene's bodies are gone
}

TEST(Rigidbody, ASleepingBodyHitByAnotherWakesAndMoves) {
  Engine e(OneStepPerFrame());
  Rigidbody *target = nullptr, *bullet = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    target = DynamicBox(s, "Target", {0.f, 0.5f, 0.f})->GetComponent<Rigidbody>();
    bullet = DynamicBox(s, "Bullet", {-4.f, 0.5f, 0.f})->GetComponent<Rigidbody>();
  });
  e.Scenes().Load("T");
  e.Step(2);
  target->Sleep();
  e.Step(5);  // asleep for a few steps (out of Bullet's per-body updates)
  // Without this the test could pass on a target that had never been asleep.
  ASSERT_TRUE(target->IsSleeping());
  ASSERT_NEAR(target->Position().x, 0.f, 1e-3f);
  // The gap between the facing sides is 4 - 1 = 3, so at 10 units per second the hit comes after
  // roughly 15 of the 50 steps.
  bullet->SetVelocity({10.f, 0.f, 0.f});
  e.Step(50);
  EXPECT_FALSE(target->IsSleeping());
  EXPECT_GT(target->Position().x, 0.3f);
  EXPECT_NEAR(target->Position().y, 0.5f, 0.05f);  // gravity still applies after waking
}
