/*
 * Puts the pallet trolley on a floor in a simulated world and checks how it stands, drives,
 * brakes, steers and takes the player along. The driving tests let it settle for a second, call
 * the controller's input methods, step the world and then read the rear wheel, the body or the
 * node. Inputs latch: Accelerate or a steer call stays in force over later steps until another
 * call changes it, so a test presses once and then just runs time. The last test works at the
 * handle, where the player's distance decides whether the controls object is active.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/player/pallet_trolley_template.h"
#include "game/player/pallet_trolly_controller.h"
#include "support/physics_blocks.h"
#include "support/test_world.h"

using testing_support::Block;
using testing_support::TestWorld;

namespace {

// Loading happens in the constructor, so a test starts with a trolley that already stands. The
// members of trolley point into the scene that world holds.
struct TrolleyWorld {
  TestWorld world;
  game::PalletTrolleyRefs trolley;
  explicit TrolleyWorld(float yaw = 0.f) {
    world.Load([&](engine::Scene& s) {
      Block(s, "Floor", {0.f, -0.5f, 0.f}, {80.f, 1.f, 80.f});
      trolley = game::BuildPalletTrolley(s, nullptr, {{0.f, 0.f, 0.f}, yaw});
    });
    world.RunFor(1.f);  // settle on the wheels
  }
  PalletTrollyController& c() { return *trolley.controller; }
  // The trolley's own up axis in world space. Its y is 1 when upright and falls with the cosine of
  // the tilt, so the 0.99 used below allows about 8 degrees.
  engine::Vec3 Up() { return trolley.root->node().Rotation() * engine::Vec3(0.f, 1.f, 0.f); }
};

}  // namespace

TEST(PalletTrolley, StandsOnItsWheelsAndDrivesForwardUpToItsTopSpeed) {
  TrolleyWorld t;
  EXPECT_GT(t.Up().y, 0.99f) << "the trolley tipped over";
  EXPECT_TRUE(t.c().rearWheel->IsGrounded());
  const engine::Vec3 start = t.trolley.root->node().Position();
  t.c().Accelerate();
  float top = 0.f;
  for (int i = 0; i < 600; ++i) {  // ten seconds on the button
    t.world.Step();
    // The peak is kept rather than the last reading, so an overshoot in any one of the 600 steps
    // trips the upper bound.
    top = std::max(top, t.c().GetCurrentSpeed());
  }
  const engine::Vec3 end = t.trolley.root->node().Position();
  EXPECT_LT(end.z - start.z, -5.f) << "forward is the forks' way (-z)";
  EXPECT_GT(top, game::kTrolleyTopSpeed * 0.9f);
  EXPECT_LT(top, game::kTrolleyTopSpeed + 0.15f) << "held above its top speed the motor keeps driving";
  EXPECT_GT(t.Up().y, 0.99f);
}

TEST(PalletTrolley, AtRestItReadsStillAndSleepsUntilTheMotorDrivesIt) {
  TrolleyWorld t;
  auto* body = t.trolley.root->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  t.world.RunFor(1.f);
  EXPECT_LT(glm::length(body->Velocity()), 0.01f) << "the suspension's push read as motion";
  EXPECT_TRUE(body->IsSleeping()) << "a resting trolley keeps casting its wheels every step";
  const engine::Vec3 rest = t.trolley.root->node().Position();
  t.world.RunFor(10.f);
  // Compared exactly: a sleeping body is not moved by the physics, so even a tiny creep over ten
  // seconds counts as drift.
  EXPECT_EQ(t.trolley.root->node().Position(), rest) << "it drifts while it stands";
  EXPECT_TRUE(t.c().rearWheel->IsGrounded());
  t.c().Accelerate();
  t.world.RunFor(1.f);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_LT(t.trolley.root->node().Position().z - rest.z, -0.3f) << "the motor did not wake it";
  EXPECT_GT(t.Up().y, 0.99f);
}

TEST(PalletTrolley, LetGoAtTopSpeedTheMotorStopsAtOnce) {
  TrolleyWorld t;
  t.c().Accelerate();
  t.world.RunFor(6.f);
  // Without this a slow trolley could pass, and the test would say nothing about letting go at top
  // speed.
  ASSERT_GE(t.c().GetCurrentSpeed(), game::kTrolleyTopSpeed * 0.95f);
  t.c().StopAcceleration();
  t.world.Step();
  EXPECT_EQ(t.c().rearWheel->motorTorque, 0.f);
}

TEST(PalletTrolley, BrakeWhileAcceleratingDropsTheDriveUntilAcceleratePressedAgain) {
  TrolleyWorld t;
  t.c().Accelerate();
  t.world.RunFor(0.3f);  // under its top speed, where the motor drives
  t.c().Brake();
  t.world.Step();
  EXPECT_EQ(t.c().rearWheel->motorTorque, 0.f);
  EXPECT_EQ(t.c().rearWheel->brakeTorque, t.c().brakeTorque);
  // Releasing the brake clears the brake torque but does not bring the drive back, although
  // Accelerate was never let go; it takes a fresh press.
  t.c().ReleaseBrake();
  t.world.RunFor(0.5f);
  EXPECT_EQ(t.c().rearWheel->motorTorque, 0.f);
  EXPECT_EQ(t.c().rearWheel->brakeTorque, 0.f);
  t.c().Accelerate();
  t.world.Step();
  EXPECT_EQ(t.c().rearWheel->motorTorque, t.c().motorTorque);
}

TEST(PalletTrolley, SteeringEasesTowardItsTargetAndBack) {
  TrolleyWorld t;
  PalletTrollyController& c = t.c();
  ASSERT_FLOAT_EQ(c.accelerationSpeed, 5.f);
  c.SteerLeftInput();
  t.world.Step();
  // One frame at 60 fps moves the fraction 5/60 of the way.
  EXPECT_NEAR(c.currentSteerAngle, c.maxSteerAngle * (5.f / 60.f), 1e-3f);
  // Sixty steps in all. Each leaves 55/60 of the gap, so about 0.0054 of it remains and the angle
  // stands at roughly 0.995 of the maximum.
  t.world.Step(59);
  EXPECT_NEAR(c.currentSteerAngle / c.maxSteerAngle, 1.f - std::pow(1.f - 5.f / 60.f, 60.f), 1e-3f);
  EXPECT_GT(c.currentSteerAngle, 0.99f * c.maxSteerAngle);
  EXPECT_FLOAT_EQ(c.rearWheel->steerAngle, c.currentSteerAngle);
  c.SteerRightInput();
  t.world.RunFor(2.f);
  EXPECT_NEAR(c.currentSteerAngle, -c.maxSteerAngle, 0.01f);
  c.ResetSteerInput();
  t.world.RunFor(2.f);
  EXPECT_NEAR(c.currentSteerAngle, 0.f, 0.01f);
}

TEST(PalletTrolley, TheLeftButtonTurnsItLeft) {
  TrolleyWorld t;
  t.c().SteerLeftInput();
  t.c().Accelerate();
  t.world.RunFor(1.f);
  // Yaw grows to the left.
  EXPECT_GT(engine::YawDegrees(t.trolley.root->node().Forward()), 15.f);
}

TEST(PalletTrolley, DrivingLogsNoTorqueLinesAtInfo) {
  TrolleyWorld t;
  t.world.Log().Clear();
  t.c().Accelerate();
  t.world.Step(120);
  int lines = 0;
  for (const auto& e : t.world.Log().Entries())
    if (e.level >= engine::LogLevel::Info && e.message.find("torque") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 0);
}

TEST(PalletTrolleyHandle, TheButtonsShowAtTheHandleAndThePlayerWalksAlong) {
  TestWorld world;
  game::PalletTrolleyRefs trolley;
  engine::SceneObject* player = nullptr;
  engine::SceneObject* controls = nullptr;
  world.Load([&](engine::Scene& s) {
    Block(s, "Floor", {0.f, -0.5f, 0.f}, {80.f, 1.f, 80.f});
    trolley = game::BuildPalletTrolley(s, nullptr, {{0.f, 0.f, 0.f}, 0.f});
    player = s.CreateObject("Player");
    // Starts about seven metres from the trolley's origin, so the controls are seen hidden before
    // the player comes near.
    player->node().SetPosition({5.f, 0.f, 5.f});
    controls = s.CreateObject("TrolleyControls");
    trolley.handle->player = player;
    trolley.handle->controls = controls;
  });
  world.RunFor(1.f);
  EXPECT_FALSE(controls->ActiveSelf());
  const engine::Vec3 handle = trolley.handle->node().Position();
  player->node().SetPosition({handle.x, 0.f, handle.z + 0.3f});
  world.Step();
  EXPECT_TRUE(controls->ActiveSelf());
  // Taken after the step that showed the buttons, so a shift of the player made in that step does
  // not count against the walk.
  const engine::Vec3 offset = player->node().Position() - trolley.handle->node().Position();
  trolley.controller->Accelerate();
  world.RunFor(3.f);
  const engine::Vec3 moved = trolley.handle->node().Position();
  // The trolley has to have gone somewhere, or an unchanged offset would prove nothing.
  ASSERT_LT(moved.z, handle.z - 3.f);
  const engine::Vec3 now = player->node().Position() - moved;
  EXPECT_NEAR(now.x, offset.x, 0.1f);
  EXPECT_NEAR(now.z, offset.z, 0.1f);
  EXPECT_TRUE(controls->ActiveSelf());
  // Walked away: the buttons go.
  player->node().SetPosition(moved + engine::Vec3(5.f, 0.f, 0.f));
  world.Step();
  EXPECT_FALSE(controls->ActiveSelf());
}
