#pragma once
// "Showcase": an engine demo scene with every render and UI feature in view (lit, shadowed
// meshes and a composed prop, an outline, particle puffs, a world label, an off-screen
// arrow, and a canvas with rich text, buttons, a slider, fills and the icon set). Used for
// screenshots and by hand when working on the renderer.
#include "engine/core/scene.h"

namespace engine {

void RegisterShowcase(SceneManager& scenes);
void BuildShowcase(Scene& scene);

}  // namespace engine
