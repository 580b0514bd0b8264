#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace engine;

// The yaw of a direction is the Euler yaw that turns a node's forward (-Z) onto it.
TEST(Math, YawFromADirectionInEveryQuadrant) {
  struct Case {
    Vec3 direction;
    float yaw;  // -180..180
  };
  const Case cases[] = {
      {{0.f, 0.f, -1.f}, 0.f},   {{-1.f, 0.f, 0.f}, 90.f},  {{1.f, 0.f, 0.f}, -90.f},
      {{-1.f, 0.f, -1.f}, 45.f}, {{-1.f, 0.f, 1.f}, 135.f}, {{1.f, 0.f, 1.f}, -135.f},
      {{1.f, 0.f, -1.f}, -45.f}, {{0.f, 0.f, 1.f}, -180.f}, {{-2.f, 5.f, 0.f}, 90.f},  // height is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
    const float yaw = YawDegrees(c.direction);
    EXPECT_NEAR(yaw, c.yaw, 1e-4f);
    // A node turned by that yaw faces the direction, and reports the yaw in 0..360.
    const Vec3 flat = glm::normalize(Vec3(c.direction.x, 0.f, c.direction.z));
    const Vec3 forward = FromEuler({0.f, yaw, 0.f}) * kForward;
    EXPECT_NEAR(glm::length(forward - flat), 0.f, 1e-5f);
    EXPECT_NEAR(ToEuler(FromEuler({0.f, yaw, 0.f})).y, Repeat360(c.yaw), 1e-3f);
    EXPECT_NEAR(YawDegrees(c.direction * 0.01f), c.yaw, 1e-4f);  // length does not matter
  }
}

TEST(Math, PitchFromADirectionIsUpPositiveAndClamped) {
  EXPECT_NEAR(PitchDegrees(glm::normalize(Vec3(0.f, 1.f, -1.f))), 45.f, 1e-4f);
  EXPECT_NEAR(PitchDegrees(glm::normalize(Vec3(1.f, -1.f, 0.f))), -45.f, 1e-4f);
  EXPECT_EQ(PitchDegrees(Vec3(0.f, 1.0001f, 0.f)), 90.f);  // rounding past 1 does not make NaN
  EXPECT_EQ(PitchDegrees(Vec3(0.f, -1.0001f, 0.f)), -90.f);
}
