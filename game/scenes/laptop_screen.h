#pragma once
// The warehouse laptop's shop screen in the "Gameplay" scene.
//
// The warehouse's "Laptop" (usable as its desk template built it, with its camera stop
// "Laptop/LaptopCamTarget") gets the camera "LaptopCamera". Its screen is the
// canvas "LaptopScreen", shown when the camera arrives and drawn under the HUD, so the
// wallet, warnings and the bargain panel stay on top. It looks like the laptop's desktop
// filling the screen; the shop window "LaptopScreen/Desktop/Window" (ShopManager.shopPanel)
// holds:
//   "TitleBar/Close"       leaves the laptop (Laptop.ExitLaptop)
//   "TitleBar/Minimize"    hides the window (ShopManager.CloseShop); the desktop icon
//                          "LaptopScreen/Desktop/ShopIcon" shows it again (OpenShop)
//   "Tabs/Deals", "Tabs/Market", "Tabs/Machines", "Tabs/Contracts"   the side tabs
//   "Pages/Deals"          the deals tab's page; its panel "Cards" (UIManager.DealsPanel,
//                          hidden at night) holds the deal cards "Deal1".."Deal3"
//   "Pages/Market", "Pages/Machines"   the sell rows and the machine cards (laptop_market.h);
//                          "Pages/Contracts" says that part of the shop is coming soon
// Each card "Pages/Deals/Cards/DealN" has "Bar" (the layers "Wood", "Metal", "Plastic", "Paper"),
// "Legend/Paper|Plastic|Metal|Wood/Label", "Weight", "Price", "Buy", "Accepted",
// "NotAvailable", and "Lock" with "Timer" and "Unlock" (its price in "Unlock/Price").
// "ShopManager" holds the cards and the storage area's detector.
#include <map>
#include <string>
#include <vector>

#include "engine/core/scene.h"

class Laptop;
class UIManager;
namespace engine {
class Button;
class FirstPersonController;
}  // namespace engine
namespace Quillmoor {
class AreaDetector;
class ShopBuyItem;
class ShopDeal;
class ShopManager;
class ShopSellItem;
}  // namespace Quillmoor

namespace game {

struct HudRefs;
struct WarehouseRefs;

inline constexpr int kShopDealCount = 3;

struct LaptopShop {
  Laptop* laptop = nullptr;
  Quillmoor::ShopManager* manager = nullptr;
  engine::SceneObject* canvas = nullptr;
  std::vector<Quillmoor::ShopDeal*> cards;
  engine::SceneObject* dealCards = nullptr;  // "Pages/Deals/Cards"
  engine::Button* dealsTab = nullptr;        // "Tabs/Deals"
  engine::Button* marketTab = nullptr;       // "Tabs/Market"
  engine::Button* machinesTab = nullptr;     // "Tabs/Machines"
  engine::Button* contractsTab = nullptr;    // "Tabs/Contracts"
  engine::Button* closeButton = nullptr;     // "TitleBar/Close"
  std::vector<Quillmoor::ShopSellItem*> sellRows;
  // The machines page's rows and their buy buttons, by machine name.
  std::map<std::string, Quillmoor::ShopBuyItem*> machineRows;
  std::map<std::string, engine::Button*> machineUnlockButtons;
};

// Puts a BuyableItem on each shredder of the hall that the shop sells, tied to its row: the
// paper shredder is the tutorial's machine.
void ConnectMachineDeliveries(const WarehouseRefs& hall, const LaptopShop& shop);

// The screen and camera of the hall's laptop (its desk template made it usable), selling from
// the hall's storage area and hiding the HUD's aim dot and touch sticks while open; fills the
// shop's fields of `registry` (shopDealsButton, shopMarketButton, DealsPanel) when one is given.
LaptopShop BuildLaptopShop(engine::Scene& s, const WarehouseRefs& hall, const HudRefs& hud,
                           engine::FirstPersonController* player, UIManager* registry);

// The screen's canvas alone, for builders and tests that want the cards without the prop.
// `laptop` may be null (the close button then does nothing); without `storage` the shop sees
// no stock (and says so). `hudPieces` are hidden while the desktop is shown.
LaptopShop BuildLaptopScreen(engine::Scene& s, Laptop* laptop, Quillmoor::AreaDetector* storage = nullptr,
                             const std::vector<engine::SceneObject*>& hudPieces = {});

}  // namespace game

namespace engine {
class SceneManager;
}

namespace game {

// Look-only scenes for designers and screenshots: "ShopPreview" is the gameplay scene with
// the laptop opened at once; "ShopBargainPreview" also opens the first card's bargain.
// "MarketPreview", "MachinesPreview" and "StockPreview" buy the paper shredder and put bales
// and boxes into the storage area, then open the Market or the Machines page (the latter
// with the delivery counting down), or leave the laptop shut with the shredder pressing.
void RegisterShopPreview(engine::SceneManager& scenes);

}  // namespace game
