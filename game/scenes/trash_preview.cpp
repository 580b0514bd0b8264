/*
 * Registers a scene builder that sets up Gameplay first, then adds a layout object holding a
 * template for each name in the trash table and one for the bag.
 */
#include "game/scenes/trash_preview.h"

#include "game/presentation/trash_preview_layout.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/trash_templates.h"

namespace game {

void RegisterTrashPreview(engine::SceneManager& scenes) {
  scenes.Register("TrashPreview", [](engine::Scene& s) {
    BuildGameplay(s);
    auto* layout = s.CreateObject("TrashPreviewLayout")->AddComponent<TrashPreviewLayout>();
    for (const std::string& name : TrashTemplateNames()) layout->trash.push_back(TrashTemplate(name));
    layout->bag = TrashBagTemplate();
  });
}

}  // namespace game
