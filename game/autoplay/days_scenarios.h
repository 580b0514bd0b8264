#pragma once
// "days N": the game after the tutorial, played as a person plays it, day after day. Each
// day: a deal in hand (bought on the laptop, the cheapest on offer, with as much of a bargain
// as the energy pays for), the ride to the site the game chooses, the site cleaned, the ride
// home, the bags sorted, the paper pressed, the stock carried into the storage area, the
// accepted contract delivered when the storage holds enough of its kind (that kind is kept
// back from sale), the rest sold, a new contract accepted, and the night slept through in the
// bed. One line a day ("days: day 3: cash $412.50, energy 4, 83 units sold, 1 contracts done,
// site 2", then what an accepted contract still waits for); the books are checked every day,
// and at the end the cash must have grown with no advertisement watched. A bag it cannot reach
// (deep in the warehouse truck, or fallen under it) is left there with a warning.
//
// It starts wherever a finished tutorial leaves the game: a deal bought or not, a worker
// hired or not, a visit under way or not.
#include "game/autoplay/script.h"

namespace game::autoplay {

void RegisterDaysScenarios();

}  // namespace game::autoplay
