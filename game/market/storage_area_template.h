#pragma once
// The storage area: a painted floor patch with racks along the back and a couple of stocked
// pallets. What stands inside its lines, up to the racks' top, is the stock the shop sells
// from (an AreaDetector on "StorageArea"). Beside it, outside the lines, the "SellingPoint": a
// striped pad whose volume buys whatever is dropped onto it (its offer panel is the HUD's).
#include "engine/core/scene.h"
#include "game/core/placement.h"

class SellingPoint;
namespace Quillmoor {
class AreaDetector;
}

namespace game {

struct StorageAreaRefs {
  engine::SceneObject* root = nullptr;
  Quillmoor::AreaDetector* detector = nullptr;
  SellingPoint* sellingPoint = nullptr;  // on "SellingPoint"; its panel, text and button unset
};

StorageAreaRefs BuildStorageArea(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game
