#pragma once
// The player's hands in the Gameplay scene: the interaction controller with its carrying
// holders in front of the camera, and its HUD: the right-thumb cluster of "HUD/InteractButton",
// "HUD/ThrowButton" (hold to charge; its gauge "HUD/ThrowButton/Gauge" with "Fill"),
// "HUD/DropButton" and "HUD/MakeBagButton", and the aimed item's labels "HUD/ItemNameBg"
// ("ItemName", "ItemType"). Desktop keys press the same buttons (ButtonHotkeys).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine {
class FirstPersonController;
}
namespace Quillmoor {
class PlayerInteractionController;
class InteractionUIController;
}  // namespace Quillmoor

namespace game {

// Designer values of the player's hands.
inline constexpr float kInteractRayDistance = 3.f;  // m
// A full charge gives a 3 kg bag about 8 m/s (a force over one 0.02 s physics step): thrown on
// a level look from the holder it lands about 6 m away, a truck bed's reach from beside it.
inline constexpr float kMaxThrowForce = 1200.f;
inline constexpr float kThrowChargeSeconds = 1.5f;  // hold time for a full charge
inline constexpr float kThrowForceFillSpeed = kMaxThrowForce / kThrowChargeSeconds;
// Added to the view direction: a level look still lobs the item a little.
inline constexpr engine::Vec3 kThrowOffset{0.f, 0.25f, 0.f};
// Holders, in the camera's space: in front, a little below the view centre.
// Low enough that a carried bag leaves the view centre (and the aim) clear.
inline constexpr engine::Vec3 kMoveableHolderOffset{0.f, -0.5f, -0.9f};
inline constexpr engine::Vec3 kSortingBoxHolderOffset{0.f, -0.55f, -0.95f};

// Adds the PlayerInteractionController to the player with its holders "MoveableHolder" and
// "MoveableHolderSortingBox" under the player's camera.
Quillmoor::PlayerInteractionController* AddPlayerInteraction(engine::Scene& s,
                                                             engine::FirstPersonController* player);

// Builds the buttons and labels under `hud`, hands the labels to the player's interaction
// controller and puts the InteractionUIController (and the desktop keys) on "HUD/Interaction".
// Without a player's controller only the UI is built.
Quillmoor::InteractionUIController* BuildInteractionHud(engine::Scene& s, engine::SceneObject* hud,
                                                        engine::FirstPersonController* player);

}  // namespace game
