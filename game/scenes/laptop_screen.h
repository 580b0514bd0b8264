#pragma once
// The warehouse laptop and its shop screen in the "Gameplay" scene.
//
// The warehouse's "Laptop" prop becomes usable (Laptop with a collider and a switched-off
// outline, the camera "LaptopCamera" and its stop "Laptop/LaptopCamTarget"). Its screen is the
// canvas "LaptopScreen", shown when the camera arrives and drawn under the HUD, so the
// wallet, warnings and the bargain panel stay on top. It looks like the laptop's desktop
// filling the screen; the shop window "LaptopScreen/Desktop/Window" (ShopManager.shopPanel)
// holds:
//   "TitleBar/Close"       leaves the laptop (Laptop.ExitLaptop)
//   "TitleBar/Minimize"    hides the window (ShopManager.CloseShop); the desktop icon
//                          "LaptopScreen/Desktop/ShopIcon" shows it again (OpenShop)
//   "Tabs/Deals", "Tabs/Market", "Tabs/Machines", "Tabs/Contracts"   the side tabs
//   "Pages/Deals"          the deals tab's page; its panel "Cards" (UIManager.DealsPanel,
//                          hidden at night) holds the deal cards "Deal1".."Deal3"; the other
//                          pages say their part of the shop is coming soon
// Each card "Pages/Deals/Cards/DealN" has "Bar" (the layers "Wood", "Metal", "Plastic", "Paper"),
// "Legend/Paper|Plastic|Metal|Wood/Label", "Weight", "Price", "Buy", "Accepted",
// "NotAvailable", and "Lock" with "Timer" and "Unlock" (its price in "Unlock/Price").
// "ShopManager" holds the cards and the storage area's detector.
#include <vector>

#include "engine/core/scene.h"

class Laptop;
class UIManager;
namespace Quillmoor {
class ShopDeal;
class ShopManager;
}  // namespace Quillmoor

namespace game {

inline constexpr int kShopDealCount = 3;
inline constexpr float kDealUnlockEnergy = 15.f;  // skipping a card's cool-down

struct LaptopShop {
  Laptop* laptop = nullptr;
  Quillmoor::ShopManager* manager = nullptr;
  engine::SceneObject* canvas = nullptr;
  std::vector<Quillmoor::ShopDeal*> cards;
};

// Needs the warehouse (BuildWarehouse) in `s`; fills the shop's fields of `registry`
// (shopDealsButton, shopMarketButton, DealsPanel) when one is given.
LaptopShop BuildLaptopShop(engine::Scene& s, UIManager* registry);

// The screen's canvas alone, for builders and tests that want the cards without the prop.
// `laptop` may be null (the close button then does nothing).
LaptopShop BuildLaptopScreen(engine::Scene& s, Laptop* laptop);

}  // namespace game

namespace engine {
class SceneManager;
}

namespace game {

// Look-only scenes for designers and screenshots: "ShopPreview" is the gameplay scene with
// the laptop opened at once; "ShopBargainPreview" also opens the first card's bargain.
void RegisterShopPreview(engine::SceneManager& scenes);

}  // namespace game
