#pragma once
// "Gameplay": the warehouse the player works in. For now a floor, a light, a camera, the
// wallet and the HUD with the cash and energy counters; each part has its own builder so
// the rest of the warehouse can be added piece by piece.
#include "engine/core/scene.h"
#include "engine/core/template.h"

class ShowCurrency;
namespace Tessary {
class CurrencyManager;
}

namespace game {

// Designer values of a new game's wallet.
inline constexpr float kStartingCash = 250.f;
inline constexpr float kStartingEnergy = 30.f;

void BuildGameplay(engine::Scene& s);

// The parts, for builders and tests.
void BuildGameplayWorld(engine::Scene& s);
Tessary::CurrencyManager* BuildWallet(engine::Scene& s);
// The HUD canvas ("HUD") with "HUD/Cash" and "HUD/Energy" counters.
engine::SceneObject* BuildHud(engine::Scene& s);
// The floating "+$5.00" text a counter shows on a change.
engine::Template CurrencyChangeTemplate();
// A pill-shaped counter of `currency` under `parent`.
ShowCurrency* MakeCurrencyCounter(engine::Scene& s, engine::SceneObject* parent, const std::string& currency,
                                  engine::Vec2 position, bool isEnergy);

}  // namespace game
