#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

// Creates another subsystem from inside a frame hook, as lazily created services do.
struct Spawner : engine::Subsystem {
  engine::Engine* engine = nullptr;
  int spawned = 0;
  void FixedStep(float) override {
    if (spawned++ < 20) engine->AddSubsystem(std::make_unique<engine::Subsystem>());
  }
};

}  // namespace

TEST(EngineSubsystems, CanBeAddedWhileTheFrameRunsThem) {
  engine::Engine e;
  auto* s = e.AddSubsystem(std::make_unique<Spawner>());
  s->engine = &e;
  e.Step(30);
  EXPECT_EQ(s->spawned, 25);  // 30 frames at 60 Hz = 25 fixed steps
  EXPECT_EQ(e.AllSubsystems().size(), 21u);
}
