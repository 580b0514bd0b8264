#pragma once
// Builder for the bargain panel of the gameplay HUD.
#include "engine/core/scene.h"

class Bargain;

namespace game {

// "BargainPanel" (hidden) centred on `canvas`: the title, the chosen price ("Price"), the
// price slider ("Slider"), the energy it costs ("Energy/Cost"), a message line ("Status"),
// the confirm button ("Confirm", its picture in "Confirm/Icon") and the close button
// ("Close"), all wired to its Bargain.
Bargain* BuildBargainPanel(engine::Scene& s, engine::SceneObject* canvas);

}  // namespace game
