#pragma once
// The pieces after the first sort, for scenarios to put together (press_scenarios.cpp
// registers "press-and-sell" from them):
// - AddSortedAsGiven: the first deal's boxes (5 units of each material, `paperUnits` of
//   paper) waiting at their baskets, taken as given where the sort itself is not played
//   ("press-and-sell" plays it: "sort-first-deal" first);
// - AddPressAndSell: buy the paper shredder on the laptop's Machines page, skip its delivery
//   for energy, empty the paper box into its intake and start it (carrying off whatever bale
//   it makes), carry the other boxes into the storage area, and sell everything there from
//   the Market page through the bargain panel; the wallet, the store and the storage area are
//   checked against what each step took and paid;
// - AddBuyShredder: buy the paper shredder on the laptop's Machines page and close the
//   laptop once its delivery counts down on the HUD;
// - MachineBoughtCheck: the paper shredder stands in the hall and its buy button is gone.
// Also registered: "press-bale-and-sell" (the same with 15 paper: a bale is carried off the
// belt and sold), "machine-bought-check", "buy-machine-and-leave" (leaves with the delivery
// under way) and "delivery-resume-check" (the delivery carries on after the restart).
#include <functional>
#include <string>
#include <vector>

#include "game/autoplay/chain.h"
#include "game/autoplay/script.h"
#include "game/items/material.h"

namespace engine {
class SceneObject;
}
namespace Quillmoor {
class AreaDetector;
class Baskets;
class Inventory;
}  // namespace Quillmoor

namespace game::autoplay {

// The shop's storage area, and the stock objects in it that still hold something.
Quillmoor::AreaDetector* StorageArea();
std::vector<Quillmoor::Inventory*> Stock();
std::string StockText();
// The sorting machine's basket of a raw material ("Paper", "Metal", ...).
Quillmoor::Baskets* Basket(Pilot& p, const char* material);
// Pick `o` up and set it down at the n-th spot of the storage area.
Round CarryToStorage(Pilot& p, engine::SceneObject& o, const std::string& what, int n);
// Walk to the laptop and open it on the shop; close it again.
void OpenLaptop(Script& s);
void CloseLaptop(Script& s);

void AddSortedAsGiven(Script& s, int paperUnits);
void AddPressAndSell(Script& s);
void AddBuyShredder(Script& s);
void MachineBoughtCheck(Script& s);
// Their parts: every row with stock sold from the Market page (already shown); one thing
// carried into the storage area at its n-th spot; the bales lying on the paper shredder's belt.
void AddSellEveryRow(Script& s);
Round CarryIntoStorage(Pilot& p, engine::SceneObject& o, const std::string& what, int n);
std::vector<engine::SceneObject*> PaperBales(Pilot& p);

// The parts, for other runs to put together:
// the paper box into the paper shredder, the shredder started (or its refusal below a bale's
// worth) and run until it has pressed what it can;
void AddPressPaper(Script& s);
// every bale off the shredder's belt and every box at the baskets into the storage area;
void AddCarryStock(Script& s);
// on the open laptop: sell every Market row with stock but the kinds `keep` holds back;
// `sold` hears the cash and energy of each sale.
void AddSellRows(Script& s, std::function<bool(Quillmoor::InventoryItemType)> keep,
                 std::function<void(float cash, float energy)> sold = {});

void RegisterPressScenarios();

}  // namespace game::autoplay
