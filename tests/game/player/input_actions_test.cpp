#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

using namespace engine;

// The keys a player presses, as the game registers them at start (the game tests register
// the game's content the way the app does).
TEST(InputActions, DefaultActionBindings) {
  struct Case {
    const char* action;
    KeyCode key;
  };
  const Case cases[] = {
      {"Interact", KeyCode::E}, {"Drop", KeyCode::Q},
      {"Throw", KeyCode::F},    {"Throw", KeyCode::Mouse1},
      {"Bag", KeyCode::B},      {"Pause", KeyCode::Escape},
      {"Jump", KeyCode::Space}, {"Sprint", KeyCode::LeftShift},
  };
  for (const Case& c : cases) {
    Engine e;
    InputInjector inj;
    if (c.key == KeyCode::Mouse1) {
      InputSystem::Get().QueueMouseButton(1, true, {10.f, 10.f});
    } else {
      inj.PressKey(c.key);
    }
    e.Step(1);
    EXPECT_TRUE(Input::GetButton(c.action)) << c.action;
    EXPECT_FALSE(Input::GetButton(c.action == std::string("Pause") ? "Jump" : "Pause")) << c.action;
  }
}

// Each action also answers a controller button.
TEST(InputActions, EveryActionHasAControllerButton) {
  Engine e;
  for (const char* action : {"Interact", "Drop", "Throw", "Bag", "Pause", "Jump", "Sprint"}) {
    bool pad = false;
    for (KeyCode k : Input::ButtonBinding(action)) pad = pad || (k >= KeyCode::JoystickButton0);
    EXPECT_TRUE(pad) << action;
  }
}
