#pragma once
// "TrashPreview": the Gameplay scene with every trash template and a made bag laid out on the
// ground in front of the player, and a few picks already counted into the bag gauge. For
// looking at the trash only (run it with --spawn site:N); not part of the game flow.
#include "engine/core/scene.h"

namespace game {

void RegisterTrashPreview(engine::SceneManager& scenes);

}  // namespace game
