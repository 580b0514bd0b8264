/*
 * Steps a default engine ten times through an empty scene and checks frameCount.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

TEST(EngineSmoke, StepsAnEmptyScene) {
  engine::Engine e;
  e.Scenes().Register("Empty", [](engine::Scene&) {});
  e.Scenes().Load("Empty");
  e.Step(10);
  EXPECT_EQ(e.Clock().frameCount, 10u);
}
