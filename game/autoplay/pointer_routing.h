#pragma once
// The UI's pointer comes from engine::Input (mouse or first touch, real or injected), so a
// scripted tap goes through the same routing as a person's. The app wires this at start;
// tests that drive the UI through input do the same.
namespace engine {
class Engine;
}

namespace game::autoplay {

// Creates the input system first (so each frame samples input before the UI routes it) and
// points the UI's pointer at it.
void RouteUiPointerFromInput(engine::Engine& engine);

}  // namespace game::autoplay
