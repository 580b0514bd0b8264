#pragma once
// WarningWatch: what the player was told, in order. It reads the warning pop-ups the way a
// person does, from the screen: each text that rises on the warning layer is recorded once,
// with the frame it appeared in. An engine Subsystem, so it sees every frame whatever step is
// playing, and it keeps its record across scene loads.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/frame.h"
#include "game/autoplay/step.h"

namespace engine {
class Engine;
}

namespace game::autoplay {

class WarningWatch : public engine::Subsystem {
 public:
  struct Seen {
    std::string text;
    uint64_t frame = 0;
  };

  // The engine's watch, added on first use.
  static WarningWatch& Get(engine::Engine& engine);
  static WarningWatch* Find(engine::Engine& engine);

  explicit WarningWatch(engine::Engine& engine) : engine_(&engine) {}

  const std::vector<Seen>& All() const { return seen_; }
  std::vector<std::string> Texts() const;
  // Scans now (also done at the end of every frame).
  void Poll();

  void EndFrame() override { Poll(); }

 private:
  engine::Engine* engine_;
  std::vector<Seen> seen_;
  std::unordered_set<int> known_;  // instance ids of the pop-ups already recorded
};

// Presses the on-screen button at `path` and then expects exactly the warning `text` to be
// the next one shown (within the step's time): another warning fails the step at once.
std::unique_ptr<Action> PressExpectingWarning(std::string path, std::string text);

}  // namespace game::autoplay
