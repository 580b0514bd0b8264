#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Car {
  SceneObject* body = nullptr;
  std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right
};

Car MakeCar(Scene& s) {
  Car car;
  car.body = s.CreateObject("Car");
  car.body->node().SetPosition({0.f, 0.9f, 0.f});
  car.body->AddComponent<BoxCollider>()->SetSize({1.6f, 0.4f, 3.f});
  car.body->AddComponent<Rigidbody>()->SetMass(300.f);
  for (float z : {-1.2f, 1.2f}) {
    for (float x : {-0.8f, 0.8f}) {
      SceneObject* w = s.CreateObject("Wheel", car.body);
      w->node().SetLocalPosition({x, -0.2f, z});
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.35f;
      car.wheels.push_back(wc);
    }
  }
  return car;
}

}  // namespace

TEST(WheelCollider, MotorTorqueDrivesForwardAndSteeringTurnsRight) {
  struct Result {
    Vec3 position;
    Vec3 forward;
  };
  auto drive = [](float torque, float steer) {
    Engine e;
    Car car;
    e.Scenes().Register("T", [&](Scene& s) {
      Floor(s);
      car = MakeCar(s);
    });
    e.Scenes().Load("T");
    e.RunFor(1.f);  // settle on the suspension
    for (auto* w : car.wheels) w->motorTorque = torque;
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = steer;
    e.RunFor(3.f);
    return Result{car.body->node().Position(), car.body->node().Forward()};
  };
  const Result idle = drive(0.f, 0.f);
  EXPECT_NEAR(idle.position.z, 0.f, 0.05f);
  EXPECT_GT(idle.position.y, 0.4f);  // held up by the suspension, not lying on the floor

  const Result straight = drive(100.f, 0.f);
  EXPECT_LT(straight.position.z, -2.f);
  // Bullet applies wheel impulses one after the other, so a straight run drifts slightly.
  EXPECT_LT(std::fabs(straight.position.x), 0.01f * std::fabs(straight.position.z)) << straight.position.z;

  const Result turning = drive(100.f, 25.f);
  EXPECT_LT(turning.position.z, -1.f);
  EXPECT_GT(turning.position.x, 0.5f);  // to the right of the start
  EXPECT_GT(turning.forward.x, 0.2f);   // heading turned right
}

TEST(WheelCollider, WorldPoseFollowsSuspensionAndSteering) {
  Engine e;
  Car car;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    car = MakeCar(s);
  });
  e.Scenes().Load("T");
  e.RunFor(1.f);
  car.wheels[0]->steerAngle = 30.f;
  e.Step(2);
  Vec3 p;
  Quat q;
  car.wheels[0]->GetWorldPose(p, q);
  EXPECT_TRUE(car.wheels[0]->IsGrounded());
  EXPECT_NEAR(p.y, 0.35f, 0.06f);  // wheel centre one radius above the floor
  EXPECT_NEAR(p.x, -0.8f, 0.05f);
  // Steered 30 degrees right: the wheel's forward points right of -Z.
  const Vec3 fwd = q * kForward;
  EXPECT_NEAR(glm::degrees(std::atan2(fwd.x, -fwd.z)), 30.f, 2.f);
}
