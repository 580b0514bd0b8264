// Culling volumes: what a camera's frustum and a light's box keep and drop.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/frustum.h"

namespace {

using engine::Aabb;
using engine::Frustum;
using engine::Vec3;

TEST(Frustum, KeepsWhatTouchesThePerspectiveViewAndDropsTheRest) {
  // At the origin looking down -Z, 60 degrees high, square, 0.1 to 100.
  const engine::Mat4 vp = glm::perspective(glm::radians(60.f), 1.f, 0.1f, 100.f) *
                          glm::lookAt(Vec3(0.f), Vec3(0.f, 0.f, -1.f), Vec3(0.f, 1.f, 0.f));
  const Frustum f = Frustum::FromMatrix(vp);
  struct Case {
    const char* what;
    Aabb box;
    bool kept;
  } cases[] = {
      {"straight ahead", {{-1.f, -1.f, -11.f}, {1.f, 1.f, -9.f}}, true},
      {"behind the camera", {{-1.f, -1.f, 9.f}, {1.f, 1.f, 11.f}}, false},
      {"beyond the far plane", {{-1.f, -1.f, -130.f}, {1.f, 1.f, -110.f}}, false},
      {"far off to the left", {{-40.f, -1.f, -11.f}, {-30.f, 1.f, -9.f}}, false},
      {"straddling the left edge", {{-7.f, -1.f, -11.f}, {-5.f, 1.f, -9.f}}, true},
      {"overhead", {{-1.f, 20.f, -11.f}, {1.f, 22.f, -9.f}}, false},
      {"around the camera", {{-1.f, -1.f, -1.f}, {1.f, 1.f, 1.f}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.box), c.kept) << c.what;
}

TEST(Frustum, AnOrthographicLightBoxKeepsOnlyItsSlab) {
  const engine::Mat4 vp = glm::ortho(-10.f, 10.f, -10.f, 10.f, 0.1f, 50.f) *
                          glm::lookAt(Vec3(0.f, 20.f, 0.f), Vec3(0.f), Vec3(0.f, 0.f, -1.f));
  const Frustum f = Frustum::FromMatrix(vp);
  EXPECT_TRUE(f.Intersects({{-1.f, 0.f, -1.f}, {1.f, 2.f, 1.f}}));
  EXPECT_TRUE(f.Intersects({{9.f, 0.f, 0.f}, {12.f, 1.f, 1.f}}));    // half inside
  EXPECT_FALSE(f.Intersects({{11.f, 0.f, 0.f}, {12.f, 1.f, 1.f}}));  // beside the box
  EXPECT_FALSE(f.Intersects({{-1.f, 25.f, -1.f}, {1.f, 26.f, 1.f}}));  // behind the light
}

TEST(Frustum, TransformedBoxesHoldTheirCorners) {
  // A 2x1x1 box turned 90 degrees about Y and moved: 1 wide in x, 2 deep in z.
  engine::Mat4 m = glm::translate(engine::Mat4(1.f), Vec3(5.f, 0.f, 0.f));
  m = glm::rotate(m, glm::radians(90.f), Vec3(0.f, 1.f, 0.f));
  const Aabb b = engine::TransformAabb({-1.f, -0.5f, -0.5f}, {1.f, 0.5f, 0.5f}, m);
  EXPECT_NEAR(b.min.x, 4.5f, 1e-5f);
  EXPECT_NEAR(b.max.x, 5.5f, 1e-5f);
  EXPECT_NEAR(b.min.z, -1.f, 1e-5f);
  EXPECT_NEAR(b.max.z, 1.f, 1e-5f);
  EXPECT_FLOAT_EQ(engine::DistanceTo(b, {5.f, 0.f, 0.f}), 0.f);
  EXPECT_NEAR(engine::DistanceTo(b, {8.5f, 0.f, 0.f}), 3.f, 1e-5f);
}

}  // namespace
