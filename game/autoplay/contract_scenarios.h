#pragma once
// "contract" (contract_scenarios.cpp): from a new game through "press-and-sell", then the
// smallest contract card accepted, a delivery tried short, a deal of its quantity brought home
// and sorted, the box carried into the storage area and delivered for the card's price.
namespace game::autoplay {

void RegisterContractScenarios();

}  // namespace game::autoplay
