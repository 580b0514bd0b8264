// Every game test process registers the game's content before its first test, as the app
// does at start.
#include <gtest/gtest.h>

#include "game/scenes/content.h"

namespace {

class GameContent : public ::testing::Environment {
 public:
  void SetUp() override { game::RegisterContent(); }
};

[[maybe_unused]] ::testing::Environment* const kGameContent =
    ::testing::AddGlobalTestEnvironment(new GameContent);

}  // namespace
