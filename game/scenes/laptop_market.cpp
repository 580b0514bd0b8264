/*
 * Builds the shop pages for selling materials and buying machines, the delivery bar, and the offer
 * panel of a selling point. Each builder makes its widgets first and then hands pointers to the
 * texts and buttons over to the component that drives them. The pages follow the data: one row per
 * entry of Materials() and one card per entry of the tuning's machineUnlocks. The rows and the
 * machine map go back to the caller, which connects them to the shop manager and the deliveries.
 * The two HUD panels are switched off as soon as they are built.
 */
#include "game/scenes/laptop_market.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/stack_layout.h"
#include "engine/ui/text.h"
#include "game/data/tuning.h"
#include "game/items/material.h"
#include "game/market/delivery.h"
#include "game/market/selling_point.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_buy_lock.h"
#include "game/market/shop_sell_item.h"
#include "engine/text/format.h"
#include "game/presentation/icons.h"
#include "game/presentation/palette.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/game_items.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::SceneObject;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;

namespace {

constexpr float kRowWidth = 1300.f;
constexpr float kRowHeight = 68.f;
constexpr Vec2 kMachineCard{330.f, 560.f};
const Vec4 kRowColor{0.22f, 0.26f, 0.315f, 1.f};
const Vec4 kLockColor{0.1f, 0.12f, 0.15f, 0.94f};

// Returns the text component rather than its object, as that is what the row and panel components
// store.
engine::Text* Label(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                    Vec2 size, const std::string& text, float fontSize, TextAnchor align = TextAnchor::MiddleLeft,
                    Vec4 color = ui::kText, bool bold = false) {
  return ui::MakeText(s, name, parent, anchor, pos, size, text, fontSize, align, color, bold)
      ->GetComponent<engine::Text>();
}

// Takes no pointer, so a press on an icon reaches the button it is drawn on.
SceneObject* Icon(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos, float size,
                  std::string_view sprite, Vec4 color) {
  SceneObject* o = ui::Element(s, name, parent, anchor, pos, {size, size});
  engine::Image* image = ui::AddImage(o, color);
  image->sprite = std::string(sprite);
  image->raycastTarget = false;
  return o;
}

// Pairs MakeButton with AddTapSound; use it for new buttons here so that the sound isn't
// forgotten.
engine::Button* Tappable(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                         Vec2 size, const std::string& label, Vec4 color, float fontSize = ui::kButtonSize) {
  engine::Button* b = ui::MakeButton(s, name, parent, anchor, pos, size, label, color, fontSize);
  AddTapSound(&b->Owner());
  return b;
}

// Builds one material's row. It is placed at the origin on purpose: the stack layout on `rows`
// gives it its position.
Quillmoor::ShopSellItem* SellRow(engine::Scene& s, SceneObject* rows, const Quillmoor::MaterialInfo& m) {
  SceneObject* row = ui::Element(s, std::string("Sell_") + m.name, rows, {0.5f, 1.f}, {0.f, 0.f},
                                 {kRowWidth, kRowHeight});
  ui::AddImage(row, kRowColor, ui::kButtonRadius);
  Icon(s, "Icon", row, {0.f, 0.5f}, {18.f, 0.f}, 52.f, m.icon, m.iconTint);
  // Has to stay a reference: the component below keeps the address of this item, and the address
  // of a local copy would dangle once the row is built. An item without a name shows the
  // material's name instead.
  const Quillmoor::InventoryItem& item = GameItem(m.type);
  Label(s, "Name", row, {0.f, 0.5f}, {90.f, 0.f}, {460.f, kRowHeight}, item.itemName.empty() ? m.name : item.itemName,
        ui::kBodySize, TextAnchor::MiddleLeft, ui::kText, true);
  // The unit price is written once and no pointer to this text is kept, so a later change of the
  // item's price would not show here.
  Label(s, "Unit", row, {0.f, 0.5f}, {520.f, 0.f}, {200.f, kRowHeight}, "$" + engine::FormatFloat(item.price) + " each",
        ui::kSmallSize, TextAnchor::MiddleLeft, ui::kTextDim);
  engine::Text* count = Label(s, "Count", row, {0.f, 0.5f}, {740.f, 0.f}, {140.f, kRowHeight}, "0", ui::kBodySize,
                              TextAnchor::MiddleRight, ui::kText, true);
  engine::Text* price = Label(s, "Price", row, {0.f, 0.5f}, {900.f, 0.f}, {170.f, kRowHeight}, "$0",
                              ui::kBodySize, TextAnchor::MiddleRight, palette::kCoinGold, true);
  engine::Button* sell =
      Tappable(s, "Sell", row, {1.f, 0.5f}, {-14.f, 0.f}, {190.f, kRowHeight - 14.f}, "Sell", ui::kGreen);
  // Matches the "0" and "$0" above: there is nothing to sell until the stock has been counted.
  sell->interactable = false;
  auto* shop = row->AddComponent<Quillmoor::ShopSellItem>();
  shop->inventoryItem = &item;
  shop->countText = count;
  shop->priceText = price;
  shop->sellButton = sell;
  return shop;
}

}  // namespace

// Fills the Market page and returns its rows in the order they were created, for the shop
// manager's list.
std::vector<Quillmoor::ShopSellItem*> BuildMarketPage(engine::Scene& s, SceneObject* page) {
  Label(s, "Title", page, {0.5f, 1.f}, {0.f, -8.f}, {kRowWidth, 60.f}, "Sell what stands in the storage area",
        ui::kBodySize, TextAnchor::MiddleLeft, ui::kText, true);
  // As wide as a row, with the same x offsets (90, 740 and 900) as the name, count and price in
  // SellRow. Move a column in both places or the headings no longer line up.
  SceneObject* header = ui::Element(s, "Header", page, {0.5f, 1.f}, {0.f, -62.f}, {kRowWidth, 36.f});
  Label(s, "Kind", header, {0.f, 0.5f}, {90.f, 0.f}, {300.f, 36.f}, "Material", ui::kSmallSize,
        TextAnchor::MiddleLeft, ui::kTextDim);
  Label(s, "Count", header, {0.f, 0.5f}, {740.f, 0.f}, {140.f, 36.f}, "Units", ui::kSmallSize,
        TextAnchor::MiddleRight, ui::kTextDim);
  Label(s, "Worth", header, {0.f, 0.5f}, {900.f, 0.f}, {170.f, 36.f}, "Worth", ui::kSmallSize,
        TextAnchor::MiddleRight, ui::kTextDim);
  SceneObject* rows = ui::Fill(s, "Rows", page);
  // Rows start 104 below the page's top, under the title and header. A 68-high row and a gap of 6
  // put one row every 74 units.
  auto* stack = rows->AddComponent<engine::StackLayout>();
  stack->childrenInOrder = true;
  stack->top = -104.f;
  stack->spacing = 6.f;
  // Two passes over the same list keep its order within each group: raw A, pressed B, raw C come
  // out as B, A, C.
  std::vector<Quillmoor::ShopSellItem*> out;
  // Pressed first: bales are what the player works towards.
  for (bool pressed : {true, false})
    for (const Quillmoor::MaterialInfo& m : Quillmoor::Materials())
      if (m.pressed == pressed) out.push_back(SellRow(s, rows, m));
  return out;
}

// The map's key is the machine's name from the tuning, and ConnectMachineDeliveries finds a
// shredder's row by it. If a name came twice, both cards would stand on the page but the map would
// keep only the later one.
std::map<std::string, MachineRow> BuildMachinesPage(engine::Scene& s, SceneObject* page) {
  std::map<std::string, MachineRow> out;
  const std::vector<MachineUnlock>& machines = ShippedTuning().machineUnlocks;
  const float n = static_cast<float>(machines.size());
  Label(s, "Title", page, {0.5f, 1.f}, {0.f, -8.f}, {1400.f, 60.f}, "Machines for the warehouse", ui::kBodySize,
        TextAnchor::MiddleLeft, ui::kText, true);
  for (size_t i = 0; i < machines.size(); ++i) {
    const MachineUnlock& m = machines[i];
    // Centres the row of cards on the page, 330 + 30 = 360 apart: three machines stand at -360, 0
    // and 360, four at -540, -180, 180 and 540.
    const float x = (static_cast<float>(i) - (n - 1.f) * 0.5f) * (kMachineCard.x + 30.f);
    SceneObject* card = ui::Element(s, m.machine, page, {0.5f, 0.5f}, {x, -30.f}, kMachineCard);
    ui::AddImage(card, kRowColor, ui::kPanelRadius);
    // "Shredder_Paper": the paper shredder.
    const std::string material = m.machine.substr(m.machine.find('_') + 1);
    // Null when no material has this name; the card is still built, with its icon in the dim text
    // colour. A machine name without '_' is looked up whole, because npos + 1 wraps to 0.
    const Quillmoor::MaterialInfo* info = Quillmoor::MaterialNamed(material);
    Icon(s, "Icon", card, {0.5f, 1.f}, {0.f, -24.f}, 110.f, game::icons::kGear,
         info ? info->iconTint : ui::kTextDim);
    Label(s, "Name", card, {0.5f, 1.f}, {0.f, -146.f}, {300.f, 100.f}, material + "\nShredder", ui::kBodySize,
          TextAnchor::MiddleCenter, ui::kText, true);
    engine::Text* price = Label(s, "Price", card, {0.5f, 1.f}, {0.f, -250.f}, {300.f, 80.f}, "", 60.f,
                                TextAnchor::MiddleCenter, palette::kCoinGold, true);
    engine::Button* buy = Tappable(s, "Buy", card, {0.5f, 0.f}, {0.f, 26.f}, {280.f, 92.f}, "Buy", ui::kGreen);
    // Same place and size as Buy, so the marker covers the button when it is shown.
    SceneObject* bought = ui::Element(s, "Purchased", card, {0.5f, 0.f}, {0.f, 26.f}, {280.f, 92.f});
    ui::AddImage(bought, {0.16f, 0.5f, 0.32f, 1.f}, ui::kButtonRadius);
    Label(s, "Text", bought, {0.5f, 0.5f}, {0.f, 0.f}, {270.f, 80.f}, "Purchased", ui::kButtonSize,
          TextAnchor::MiddleCenter, ui::kText, true);
    bought->SetActive(false);
    // Gets the price both as a number and as the still empty text to write it in.
    auto* row = card->AddComponent<Quillmoor::ShopBuyItem>();
    row->itemName = m.machine;
    row->price = m.price;
    row->priceText = price;
    row->button = buy;
    row->purchasedText = bought;

    // Made after Buy and Purchased, so it is drawn over them: it takes the lowest 220 units of the
    // card, and they end at 26 + 92 = 118.
    SceneObject* lock = ui::Element(s, "Lock", card, {0.5f, 0.f}, {0.f, 0.f}, {kMachineCard.x, 220.f});
    ui::AddImage(lock, kLockColor, ui::kPanelRadius);
    // The count goes into the caption once, at build time: 1 gives "1 deal", 0 or 3 give "0 deals"
    // and "3 deals".
    const std::string deals = std::to_string(m.totalDealsToUnlock);
    Label(s, "Caption", lock, {0.5f, 1.f}, {0.f, -8.f}, {300.f, 90.f},
          "Bring home " + deals + (m.totalDealsToUnlock == 1 ? " deal" : " deals") + "\nto unlock", ui::kSmallSize,
          TextAnchor::MiddleCenter, ui::kTextDim);
    engine::Button* unlock =
        Tappable(s, "Unlock", lock, {0.5f, 0.f}, {0.f, 26.f}, {280.f, 92.f}, "Unlock", ui::kOrange);
    // Sits on the card and not on the lock panel, so it stays active whatever state the panel is
    // in.
    auto* lockBehaviour = card->AddComponent<Quillmoor::ShopBuyLock>();
    lockBehaviour->buyButton = buy;
    lockBehaviour->lockPanel = lock;
    lockBehaviour->unlockButton = unlock;
    out[m.machine] = {row, buy};
  }
  return out;
}

// The Delivery component sits on the panel itself, which is switched off before it is returned;
// the caller gets the component and not the panel's object.
Delivery* BuildDeliveryPanel(engine::Scene& s, SceneObject* hud) {
  // A bar under the clock: over the laptop it sits in the window's empty title bar middle.
  SceneObject* panel = ui::MakePanel(s, "Delivery", hud, {0.5f, 1.f}, {0.f, -150.f}, {720.f, 104.f});
  Icon(s, "Icon", panel, {0.f, 0.5f}, {18.f, 0.f}, 56.f, game::icons::kTruck, ui::kOrange);
  Label(s, "Caption", panel, {0.f, 1.f}, {90.f, -6.f}, {200.f, 34.f}, "On its way", ui::kSmallSize,
        TextAnchor::MiddleLeft, ui::kTextDim);
  engine::Text* timer = Label(s, "Timer", panel, {0.f, 0.f}, {90.f, 4.f}, {200.f, 64.f}, "00:00", 56.f,
                              TextAnchor::MiddleLeft, ui::kText, true);
  engine::Button* reward = Tappable(s, "rewardBtn", panel, {1.f, 0.5f}, {-238.f, 0.f}, {200.f, 76.f}, "Watch ad",
                                    ui::kOrange, ui::kBodySize);
  // Its own label is empty because the face is put together from the three children below: the
  // word, the energy icon and the cost.
  engine::Button* energy =
      Tappable(s, "energyBtn", panel, {1.f, 0.5f}, {-12.f, 0.f}, {214.f, 76.f}, "", ui::kGreen, ui::kBodySize);
  Label(s, "Label", &energy->Owner(), {0.f, 0.5f}, {18.f, 0.f}, {90.f, 60.f}, "Skip", ui::kBodySize,
        TextAnchor::MiddleLeft, ui::kText, true);
  Icon(s, "Energy", &energy->Owner(), {1.f, 0.5f}, {-62.f, 0.f}, 40.f, game::icons::kEnergy, ui::kText);
  // The same tuning value that ConnectMachineDeliveries passes on as skipEnergy, so the number
  // shown and the one handed to the machines stay equal.
  Label(s, "Cost", &energy->Owner(), {1.f, 0.5f}, {-14.f, 0.f}, {48.f, 60.f},
        engine::FormatFloat(ShippedTuning().detectEnergyCost), ui::kBodySize, TextAnchor::MiddleRight, ui::kText,
        true);
  // The hint under the energy button, pointing at it while the tutorial runs.
  SceneObject* hint = ui::Element(s, "EnergyHint", &energy->Owner(), {0.5f, 0.f}, {0.f, -64.f}, {56.f, 56.f});
  // The hint must not take the pointer, or it could catch a press meant for the controls around
  // it.
  engine::Image* hand = ui::AddImage(hint, palette::kYellow);
  hand->sprite = std::string(game::icons::kHand);
  hand->raycastTarget = false;
  auto* delivery = panel->AddComponent<Delivery>();
  delivery->timerText = timer;
  delivery->energyIndication = hint;
  delivery->rewardBtn = reward;
  delivery->energyBtn = energy;
  panel->SetActive(false);
  return delivery;
}

// Adds no component of its own: `point` lives elsewhere and receives the hidden panel, the empty
// price text and the button. No click listener is attached here.
void BuildSellingOffer(engine::Scene& s, SceneObject* hud, SellingPoint& point) {
  SceneObject* panel = ui::MakePanel(s, "SellingOffer", hud, {0.5f, 0.f}, {0.f, 300.f}, {760.f, 200.f});
  Icon(s, "Icon", panel, {0.f, 1.f}, {24.f, -24.f}, 60.f, game::icons::kCoin, palette::kCoinGold);
  engine::Text* price = Label(s, "Price", panel, {0.f, 1.f}, {100.f, -18.f}, {640.f, 72.f}, "", ui::kBodySize,
                              TextAnchor::MiddleLeft, ui::kText, true);
  engine::Button* sell =
      Tappable(s, "Sell", panel, {0.5f, 0.f}, {0.f, 22.f}, {320.f, 84.f}, "Sell", ui::kGreen);
  panel->SetActive(false);
  point.shopPanel = panel;
  point.priceText = price;
  point.sellButton = sell;
}

}  // namespace game
