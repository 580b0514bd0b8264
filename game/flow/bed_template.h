#pragma once
// The rest corner in the hall: a rug behind a low partition, a nightstand, and the "Bed" the
// player sleeps in at night, with "ResetWarHouseSpawnPoint" beside it where a new day starts.
// The bed carries its behaviour: a "SleepVolume" child (BedInteraction on a collider around the
// bed, apart from the bed's own solid so that switching it off leaves the bed solid but no
// longer usable) and a switched-off Outline on the bed.
#include "engine/core/scene.h"
#include "game/core/placement.h"

class BedInteraction;
namespace engine {
class Collider;
}

namespace game {

struct RestCornerRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* bed = nullptr;
  engine::Collider* sleepVolume = nullptr;
  BedInteraction* interaction = nullptr;
  engine::SceneObject* resetSpawnPoint = nullptr;
};

// `bed` and `resetSpawnPoint` stand in the corner's space.
RestCornerRefs BuildRestCorner(engine::Scene& s, engine::SceneObject* parent, const Placement& at,
                               const Placement& bed, const Placement& resetSpawnPoint);

}  // namespace game
