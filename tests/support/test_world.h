#pragma once
// A fresh engine per test: in-memory settings, seeded random, captured log, fixed frames,
// and the internet reachable.
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/services/app_services.h"

namespace testing_support {

class TestWorld {
 public:
  explicit TestWorld(uint64_t seed = 1) : engine_(MakeConfig(seed)) {
    engine::Log::SetConsoleEnabled(false);
    // Online, whatever this machine's network: a test that wants an outage forces one.
    engine::App::Of(engine_).ForceReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine_.Scenes().Register("Test", [this](engine::Scene& s) {
      if (builder_) builder_(s);
    });
  }
  ~TestWorld() { engine::Log::SetConsoleEnabled(true); }

  engine::Engine& Engine() { return engine_; }
  engine::Scene& Scene() { return engine_.Scenes().Active(); }
  engine::LogCapture& Log() { return log_; }

  // Loads the "Test" scene built by `builder`.
  void Load(std::function<void(engine::Scene&)> builder) {
    builder_ = std::move(builder);
    engine_.Scenes().Load("Test");
  }
  void Step(int frames = 1) { engine_.Step(frames); }
  void RunFor(float seconds) { engine_.RunFor(seconds); }
  float FrameTime() const { return engine_.Config().fixedFrameTime; }

 private:
  static engine::EngineConfig MakeConfig(uint64_t seed) {
    engine::EngineConfig c;
    c.seed = seed;
    c.inMemorySettings = true;
    return c;
  }
  engine::LogCapture log_;
  engine::Engine engine_;
  std::function<void(engine::Scene&)> builder_;
};

}  // namespace testing_support
