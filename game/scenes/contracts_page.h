#pragma once
// The laptop's "Contracts" page: a row of contract cards under "Pages/Contracts/Cards" (the
// ContractsManager's spawnParent), two designer cards placed at start and the templates the
// manager walks. Each card "ContractN" has "Company", "Icon" (the kind), "Quantity", "Kind",
// "Price", "Accept" (dealBtn), "Deliver" (deliverBtn, hidden until accepted), "Time" (the state
// line), "Completed" (hidden until delivery), "Status" (the shortage line, scaled to 0) and
// "Indication" (the tutorial's pointer at "Accept").
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "game/data/item_catalog.h"
#include "game/market/contract.h"

namespace game {

inline constexpr int kContractCardsAtStart = 2;

// The shipped terms, in the order the manager offers them.
const std::vector<ContractScriptable>& ShippedContractTerms(const ItemCatalog& items);
// A card made from `terms`, at the first place in its parent's row that no card holds
// ("Contract1" at the first).
engine::Template ContractCardTemplate(const ContractScriptable& terms);

// The page under `pages` (hidden, as the tabs expect) with its manager on "ContractsManager".
ContractsManager* BuildContractsPage(engine::Scene& s, engine::SceneObject* pages, const ItemCatalog& items);

}  // namespace game
