#pragma once
// The stamina HUD: a bar at the bottom centre that fades in while the player sprints, and the
// offer to refill empty stamina for energy. Puts the PlayerStaminaController on the player.
#include "engine/core/scene.h"

namespace engine {
class FirstPersonController;
}
class PlayerStaminaController;

namespace game {

inline constexpr int kStaminaRefillPrice = 5;   // energy
inline constexpr float kPlayerRunSpeed = 6.5f;  // m/s while sprinting

PlayerStaminaController* BuildStaminaHud(engine::Scene& s, engine::SceneObject* hud,
                                         engine::FirstPersonController* player);

}  // namespace game
