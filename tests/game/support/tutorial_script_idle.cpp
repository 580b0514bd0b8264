// The game's tests build the gameplay scene on fresh stores, as scripted runs do: they test
// the tutorial-time behaviour of each part with the tutorial script idle, as the scripted
// runs of those parts play. The tutorial's own tests switch the script on.
#include "game/guidance/tutorial_controller.h"

namespace {
[[maybe_unused]] const bool kScriptIdle = (TutorialController::ScriptIdle() = true);
}  // namespace
