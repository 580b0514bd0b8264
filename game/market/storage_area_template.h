#pragma once
// The storage area: a painted floor patch with racks along the back and a couple of stocked
// pallets. What stands inside its lines, up to the racks' top, is the stock the shop sells
// from (an AreaDetector on "StorageArea").
#include "engine/core/scene.h"
#include "game/core/placement.h"

namespace Quillmoor {
class AreaDetector;
}

namespace game {

struct StorageAreaRefs {
  engine::SceneObject* root = nullptr;
  Quillmoor::AreaDetector* detector = nullptr;
};

StorageAreaRefs BuildStorageArea(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game
