#pragma once
// Builder for the bargain panel of the gameplay HUD.
#include "engine/core/scene.h"

class Bargain;

namespace game {

// "BargainPanel" (hidden) centred on `canvas`: the title, the chosen price ("Price"), the
// price slider ("Slider"), the energy it costs ("Energy/Cost"), a message line ("Status"),
// the confirm button ("Confirm", its picture in "Confirm/Icon") and the close button
// ("Close"), all wired to its Bargain; the full-screen "BargainBackdrop" (the first child
// of `canvas`, under the rest of the HUD) shows while the panel is open.
Bargain* BuildBargainPanel(engine::Scene& s, engine::SceneObject* canvas);

}  // namespace game
