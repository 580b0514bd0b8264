#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

struct Counter : Subsystem {
  int* frames;
  explicit Counter(int* f) : frames(f) {}
  void BeginFrame() override { ++*frames; }
};

template <int N>
struct Installer : Subsystem {
  Engine* engine;
  int* frames;
  Installer(Engine* e, int* f) : engine(e), frames(f) {}
  void BeginFrame() override {
    // Enough to force the subsystem list to reallocate under the frame's loop.
    if (engine->Clock().frameCount == 1) {
      for (int i = 0; i < N; ++i) engine->AddSubsystem(std::make_unique<Counter>(frames));
    }
  }
};

TEST(EngineSubsystems, OneMayBeInstalledWhileTheFrameRunsTheOthers) {
  Engine e;
  int frames = 0;
  e.AddSubsystem(std::make_unique<Installer<64>>(&e, &frames));
  e.Step(2);
  EXPECT_EQ(e.AllSubsystems().size(), 65u);
  EXPECT_EQ(frames, 64 * 2);  // the new ones take part from the frame they were added in
}

}  // namespace
}  // namespace engine
