#include "game/player/trash_bag.h"

namespace Quillmoor {

void TrashBag::SetBagInvisible() {}
void TrashBag::CreateBag() {}
bool TrashBag::Interact(engine::SceneObject*) { return true; }
void TrashBag::StartHighlighter() {}
void TrashBag::StopHighlighter() {}

}  // namespace Quillmoor
