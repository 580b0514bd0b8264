#pragma once
// The laptop shop's selling pages and the HUD's delivery panel.
//   "Pages/Market": a header and "Rows", one "Sell_<material>" row per kind of material (its
//     "Icon", "Name", "Count", "Price" and "Sell" button); rows with stock stand first.
//   "Pages/Machines": one "<machine>" card per machine ("Shredder_Paper"...) with "Name",
//     "Price", "Buy", "Purchased", and "Lock" ("Caption", "Unlock") while too few deals are
//     home.
//   "HUD/Delivery": the delivery countdown "Timer" with "rewardBtn", "energyBtn" and the
//     energy hint "EnergyHint".
//   "HUD/SellingOffer": the selling point's offer "Price" and its "Sell" button.
#include <map>
#include <string>
#include <vector>

#include "engine/core/scene.h"

class Delivery;
class SellingPoint;
namespace engine {
class Button;
}
namespace Quillmoor {
class ShopBuyItem;
class ShopSellItem;
}  // namespace Quillmoor

namespace game {

std::vector<Quillmoor::ShopSellItem*> BuildMarketPage(engine::Scene& s, engine::SceneObject* page);

struct MachineRow {
  Quillmoor::ShopBuyItem* row = nullptr;
  engine::Button* buyButton = nullptr;
};
// By machine name, one card per machine of tuning.json's list.
std::map<std::string, MachineRow> BuildMachinesPage(engine::Scene& s, engine::SceneObject* page);

Delivery* BuildDeliveryPanel(engine::Scene& s, engine::SceneObject* hud);

// The offer panel of `point` on the HUD, connected to it.
void BuildSellingOffer(engine::Scene& s, engine::SceneObject* hud, SellingPoint& point);

}  // namespace game
