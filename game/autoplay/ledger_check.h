#pragma once
// The scripted player's last word on a run: the books balance (every unit bought is somewhere,
// sold, delivered or lost, and the cash agrees with what was paid and earned).
#include "game/autoplay/script.h"

namespace game::autoplay {

void AddLedgerCheck(Script& s);

}  // namespace game::autoplay
