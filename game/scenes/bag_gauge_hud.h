#pragma once
// The trash bag gauge of the gameplay HUD: "TrashBagGauge" at the top right, under the pause
// button: the label "Trash bag Fill n/10" over a green fill bar. Hidden until the first pick.
#include "engine/core/scene.h"

namespace engine {
class FirstPersonController;
}
namespace Quillmoor {
class PlayerTrashPickController;
}

namespace game {

// Builds the gauge under `hud` and hands its fill image (a direct child of the gauge, as the
// picker expects) and label to the player's PlayerTrashPickController, when it has one.
engine::SceneObject* BuildBagGaugeHud(engine::Scene& s, engine::SceneObject* hud,
                                      engine::FirstPersonController* player);
// The same, for a picker that is not on a first-person player (previews, tests).
engine::SceneObject* BuildBagGaugeHud(engine::Scene& s, engine::SceneObject* hud,
                                      Quillmoor::PlayerTrashPickController* picker);

}  // namespace game
