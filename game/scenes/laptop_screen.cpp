/*
 * Builds the laptop's desktop with its shop window, and connects it to the laptop, the HUD's
 * registry and the warehouse machines. BuildLaptopShop makes the laptop's camera, lets
 * BuildLaptopScreen create the canvas, pages, tabs and shop manager, and stores the canvas on the
 * laptop. The returned LaptopShop carries the cards, rows and buttons for later steps such as
 * ConnectMachineDeliveries, which needs the finished machine rows. The builders hand widgets to
 * components that own the behaviour, so listeners are added here only for the tabs and the
 * window's buttons. The preview scenes at the end build the whole gameplay scene and add a driver
 * to it.
 */
#include "game/scenes/laptop_screen.h"

#include <array>
#include <string>
#include <utility>

#include "engine/audio/audio_listener.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "game/data/data_files.h"
#include "game/data/item_catalog.h"
#include "game/data/tuning.h"
#include "game/flow/area_detector.h"
#include "game/flow/ui_manager.h"
#include "game/items/material.h"
#include "game/market/laptop.h"
#include "game/market/buyable_item.h"
#include "game/market/shop_buy_item.h"
#include "game/market/laptop_screen_view.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_manager.h"
#include "game/market/shop_preview_driver.h"
#include "game/market/stock_preview_driver.h"
#include "game/processing/pressed_item_template.h"
#include "game/market/shop_sell_item.h"
#include "game/processing/crushing_machine.h"
#include "game/presentation/button_click_radio.h"
#include "game/presentation/icons.h"
#include "game/scenes/contracts_page.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/game_items.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/laptop_market.h"
#include "game/scenes/ui_style.h"
#include "game/scenes/warehouse_scene.h"

namespace game {

using engine::SceneObject;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using Quillmoor::InventoryItemType;

namespace {

// Desktop geometry, in reference units (1920 x 1080). The top strip stays free for the HUD's
// cash and energy counters and its pause button, which are drawn over the screen.
constexpr float kBezel = 14.f;
constexpr float kTopStrip = 146.f;
constexpr float kWindowInset = 36.f;
constexpr float kTitleBarHeight = 96.f;
// Serves both as the width of the tab column and as the left inset of the pages, which keeps the
// two from overlapping.
constexpr float kTabsWidth = 300.f;
constexpr Vec2 kTabSize{256.f, 96.f};
constexpr Vec2 kCardSize{450.f, 690.f};
constexpr float kCardGap = 56.f;
// Leaves (450 - 390) / 2 = 30 free on each side of the card.
constexpr float kCardInner = 390.f;  // the card's content width
constexpr float kBarHeight = 44.f;
// The rule below the legend is fixed at -330, so four rows fit: 150 + 4 * 42 = 318. A fifth would
// end at 360 and run across it.
constexpr float kLegendRow = 42.f;
constexpr float kLegendTop = -150.f;

const Vec4 kBezelColor{0.05f, 0.055f, 0.065f, 1.f};
const Vec4 kWallpaper{0.13f, 0.17f, 0.22f, 1.f};
const Vec4 kTopStripColor{0.f, 0.f, 0.f, 0.32f};
const Vec4 kTitleBarColor{0.12f, 0.145f, 0.18f, 1.f};
const Vec4 kCardColor{0.22f, 0.26f, 0.315f, 1.f};
// Partly transparent, so the covered deal still shows through; kLockColor is opaque and hides the
// card completely.
const Vec4 kCoverColor{0.06f, 0.07f, 0.09f, 0.82f};
const Vec4 kLockColor{0.1f, 0.12f, 0.15f, 1.f};
const Vec4 kYellowText{1.f, 0.894f, 0.f, 1.f};  // #FFE400, as in the weight label
const Vec4 kRule{1.f, 1.f, 1.f, 0.1f};

// For images that are only decoration. It returns its argument so that it can wrap an AddImage
// call and the image can still be set up further.
engine::Image* NoHit(engine::Image* image) {
  image->raycastTarget = false;
  return image;
}

// Centres the text unless told otherwise, whereas Label in laptop_market.cpp starts from the left.
engine::Text* TextIn(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size, const std::string& text, float fontSize,
                     TextAnchor align = TextAnchor::MiddleCenter, Vec4 color = ui::kText, bool bold = false) {
  return ui::MakeText(s, name, parent, anchor, pos, size, text, fontSize, align, color, bold)
      ->GetComponent<engine::Text>();
}

SceneObject* Icon(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                  float size, std::string_view sprite, Vec4 color) {
  SceneObject* o = ui::Element(s, name, parent, anchor, pos, {size, size});
  NoHit(ui::AddImage(o, color))->sprite = std::string(sprite);
  return o;
}

engine::Button* TappableButton(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor,
                               Vec2 pos, Vec2 size, const std::string& label, Vec4 color,
                               float fontSize = ui::kButtonSize) {
  engine::Button* b = ui::MakeButton(s, name, parent, anchor, pos, size, label, color, fontSize);
  AddTapSound(&b->Owner());
  return b;
}

// One bar layer: a horizontally filled strip of the material's colour.
engine::Image* BarLayer(engine::Scene& s, SceneObject* bar, const Quillmoor::MaterialInfo& material) {
  // Inset by 6 so the bar's dark background stays visible as a frame. The layer starts empty and
  // shows nothing until the deal sets its amount.
  SceneObject* o = ui::Fill(s, material.name, bar, 6.f);
  engine::Image* image = NoHit(ui::AddImage(o, material.color));
  image->fillMethod = engine::FillMethod::Horizontal;
  image->fillAmount = 0.f;
  return image;
}

// The lock panel over a card: the countdown and the button that skips it for energy.
void BuildLock(engine::Scene& s, SceneObject* card, Quillmoor::ShopDeal* deal) {
  // Fills the whole card and is built last by BuildCard, so it lies over the buy button, the
  // accepted marker and the cover.
  SceneObject* lock = ui::Fill(s, "Lock", card);
  ui::AddImage(lock, kLockColor, ui::kPanelRadius);  // takes the pointer: nothing under it reacts
  Icon(s, "Icon", lock, {0.5f, 1.f}, {0.f, -120.f}, 96.f, game::icons::kTruck, ui::kTextDim);
  TextIn(s, "Caption", lock, {0.5f, 1.f}, {0.f, -236.f}, {kCardInner, 44.f}, "The next load is on its way",
         ui::kSmallSize, TextAnchor::MiddleCenter, ui::kTextDim);
  engine::Text* timer = TextIn(s, "Timer", lock, {0.5f, 1.f}, {0.f, -290.f}, {kCardInner, 96.f}, "00:00:00",
                               76.f, TextAnchor::MiddleCenter, ui::kText, true);

  // Stands where Buy stands on the card, at the same size. The label is empty because the word,
  // the icon and the price are children of their own.
  engine::Button* unlock =
      TappableButton(s, "Unlock", lock, {0.5f, 0.f}, {0.f, 28.f}, {kCardInner, 92.f}, "", ui::kOrange);
  SceneObject* b = &unlock->Owner();
  TextIn(s, "Label", b, {0.f, 0.5f}, {36.f, 0.f}, {200.f, 60.f}, "Unlock", ui::kBodySize,
         TextAnchor::MiddleLeft, ui::kText, true);
  Icon(s, "Energy", b, {1.f, 0.5f}, {-118.f, 0.f}, 48.f, game::icons::kEnergy, ui::kText);
  engine::Text* price = TextIn(s, "Price", b, {1.f, 0.5f}, {-30.f, 0.f}, {84.f, 60.f}, "", ui::kButtonSize,
                               TextAnchor::MiddleRight, ui::kText, true);

  // The deal component sits on the card and not on this panel, so switching the panel off leaves
  // it active.
  deal->timerLockPanel = lock;
  deal->timerText = timer;
  deal->dealTimerUnlockButton = unlock;
  deal->timerPriceText = price;
  lock->SetActive(false);
}

// Builds one deal card and gives its ShopDeal the widgets. Later children are drawn over earlier
// ones, so the order at the bottom matters: buy button, accepted marker, cover, lock. `items` may
// be null; the deal's material items are then left unset.
Quillmoor::ShopDeal* BuildCard(engine::Scene& s, SceneObject* page, int index, const ItemCatalog* items) {
  const std::string name = "Deal" + std::to_string(index + 1);
  // Index 1 is the middle card: 0, 1 and 2 stand at -506, 0 and 506. The fixed 1 means three
  // cards; with any other kShopDealCount the row would no longer be centred.
  const float x = (static_cast<float>(index) - 1.f) * (kCardSize.x + kCardGap);
  SceneObject* card = ui::Element(s, name, page, {0.5f, 0.5f}, {x, 0.f}, kCardSize);
  ui::AddImage(card, kCardColor, ui::kPanelRadius);
  auto* deal = card->AddComponent<Quillmoor::ShopDeal>();
  deal->dealName = name;
  deal->timerPrice = ShippedTuning().dealUnlockEnergy;
  // Stores addresses of catalogue entries, so the catalogue has to outlive the cards.
  if (items)
    for (InventoryItemType type : Quillmoor::RawMaterials()) deal->MaterialItem(type) = &items->Get(type);

  Icon(s, "Icon", card, {0.f, 1.f}, {30.f, -22.f}, 52.f, game::icons::kTruck, ui::kOrange);
  TextIn(s, "Title", card, {0.f, 1.f}, {96.f, -20.f}, {300.f, 56.f}, "Deal " + std::to_string(index + 1),
         ui::kHeadingSize * 0.75f, TextAnchor::MiddleLeft, ui::kText, true);

  // The material bar: one layer per material, drawn last-in-order first, so each shorter layer
  // shows on top.
  SceneObject* bar = ui::Element(s, "Bar", card, {0.5f, 1.f}, {0.f, -92.f}, {kCardInner, kBarHeight});
  NoHit(ui::AddImage(bar, ui::kWell, 10.f));
  // All layers start from the same end of the bar, so one is seen only where it reaches beyond
  // those drawn over it. With fills of 0.5 for the first material and 0.8 for the second, the
  // second shows from 0.5 to 0.8.
  const auto& materials = Quillmoor::RawMaterials();
  for (auto type = materials.rbegin(); type != materials.rend(); ++type)
    deal->FillImage(*type) = BarLayer(s, bar, Quillmoor::Material(*type));

  // The legend in the materials' order, as the labels are filled.
  SceneObject* legend = ui::Element(s, "Legend", card, {0.5f, 1.f}, {0.f, kLegendTop},
                                    {kCardInner, kLegendRow * static_cast<float>(materials.size())});
  // Row i hangs 42 * i below the legend's top, so the third one is at -84. Each text starts empty
  // and is filed under its material's type, not under its row number.
  for (size_t i = 0; i < materials.size(); ++i) {
    const Quillmoor::MaterialInfo& material = Quillmoor::Material(materials[i]);
    SceneObject* row = ui::Element(s, material.name, legend, {0.f, 1.f},
                                   {0.f, -kLegendRow * static_cast<float>(i)}, {kCardInner, kLegendRow});
    SceneObject* swatch = ui::Element(s, "Swatch", row, {0.f, 0.5f}, {4.f, 0.f}, {26.f, 26.f});
    NoHit(ui::AddImage(swatch, material.color, 6.f));
    deal->PercentageText(material.type) =
        TextIn(s, "Label", row, {0.f, 0.5f}, {46.f, 0.f}, {kCardInner - 46.f, kLegendRow}, "",
               ui::kBodySize * 0.88f, TextAnchor::MiddleLeft);
  }

  SceneObject* rule = ui::Element(s, "Rule", card, {0.5f, 1.f}, {0.f, -330.f}, {kCardInner, 3.f});
  NoHit(ui::AddImage(rule, kRule));
  // Weight and price are left empty here; the deal gets the texts to write into.
  deal->weightText = TextIn(s, "Weight", card, {0.5f, 1.f}, {0.f, -346.f}, {kCardInner, 70.f}, "",
                            ui::kSmallSize, TextAnchor::MiddleLeft, ui::kTextDim);
  TextIn(s, "PriceCaption", card, {0.5f, 1.f}, {0.f, -424.f}, {kCardInner, 32.f}, "Price", ui::kSmallSize,
         TextAnchor::MiddleLeft, ui::kTextDim);
  deal->priceText = TextIn(s, "Price", card, {0.5f, 1.f}, {0.f, -454.f}, {kCardInner, 80.f}, "", 68.f,
                           TextAnchor::MiddleLeft, ui::kText, true);

  // No listener is added here: the button is only handed to the deal.
  deal->buyButton =
      TappableButton(s, "Buy", card, {0.5f, 0.f}, {0.f, 28.f}, {kCardInner, 92.f}, "Buy", ui::kGreen);

  // The accepted marker sits over the (then switched-off) buy button.
  SceneObject* accepted = ui::Element(s, "Accepted", card, {0.5f, 0.f}, {0.f, 28.f}, {kCardInner, 92.f});
  ui::AddImage(accepted, {0.16f, 0.5f, 0.32f, 1.f}, ui::kButtonRadius);
  Icon(s, "Tick", accepted, {0.5f, 0.5f}, {-112.f, 0.f}, 52.f, game::icons::kTick, ui::kText);
  TextIn(s, "Text", accepted, {0.5f, 0.5f}, {40.f, 0.f}, {240.f, 60.f}, "Accepted", ui::kButtonSize,
         TextAnchor::MiddleCenter, ui::kText, true);
  deal->acceptedText = accepted;
  accepted->SetActive(false);

  // Starts switched off. While it is shown, its image lies over Buy and takes the presses, so the
  // button can't be used through it.
  SceneObject* cover = ui::Fill(s, "NotAvailable", card);
  deal->notAvailableImage = ui::AddImage(cover, kCoverColor, ui::kPanelRadius);
  TextIn(s, "Text", cover, {0.5f, 0.5f}, {0.f, 0.f}, {kCardInner, 120.f}, "Another deal\nis under way",
         ui::kBodySize, TextAnchor::MiddleCenter, ui::kText, true);
  cover->SetActive(false);

  // Has to stay the last step, or the cover would be drawn over the countdown and the unlock
  // button.
  BuildLock(s, card, deal);
  return deal;
}

// A side tab: a radio button whose page shows while it is selected.
ButtonClickRadio* BuildTab(engine::Scene& s, SceneObject* tabs, const std::string& name,
                           std::string_view icon, int index, SceneObject* page) {
  // Tabs stand 96 + 18 = 114 apart, the first 24 below the top: -24, -138, -252 and -366 for the
  // four.
  SceneObject* tab = ui::Element(s, name, tabs, {0.5f, 1.f},
                                 {0.f, -24.f - static_cast<float>(index) * (kTabSize.y + 18.f)}, kTabSize);
  // Needed on the same object as the radio: BuildLaptopScreen reads the button back from there to
  // put it into the LaptopShop.
  tab->AddComponent<engine::Button>();
  // Two full-size backgrounds lie on each other, the green one on top; the radio gets both. The
  // icon and text come after them so that neither background hides them.
  SceneObject* off = ui::Fill(s, "Off", tab);
  engine::Image* offImage = ui::AddImage(off, kCardColor, ui::kButtonRadius);
  SceneObject* on = ui::Fill(s, "On", tab);
  engine::Image* onImage = ui::AddImage(on, ui::kGreen, ui::kButtonRadius);
  Icon(s, "Icon", tab, {0.f, 0.5f}, {24.f, 0.f}, 48.f, icon, ui::kText);
  TextIn(s, "Text", tab, {0.f, 0.5f}, {88.f, 0.f}, {kTabSize.x - 100.f, kTabSize.y}, name, ui::kBodySize,
         TextAnchor::MiddleLeft, ui::kText, true);
  AddTapSound(tab);
  auto* radio = tab->AddComponent<ButtonClickRadio>();
  radio->onImage = onImage;
  radio->offImage = offImage;
  // The listeners hold a Ref and ask it at each call, so a page that no longer exists is skipped
  // instead of being used.
  engine::Ref<SceneObject> shown = page;
  radio->onSelect.AddListener(radio, [shown] {
    if (SceneObject* p = shown.Get()) p->SetActive(true);
  });
  radio->onDeselected.AddListener(radio, [shown] {
    if (SceneObject* p = shown.Get()) p->SetActive(false);
  });
  return radio;
}

}  // namespace

// Builds the canvas in an order its parts depend on: the pages come before the tabs, which hold on
// to them, and the cards and rows before the manager, which collects them. A missing `storage`
// gives a warning and the screen is still built. The canvas is returned switched off.
LaptopShop BuildLaptopScreen(engine::Scene& s, Laptop* laptop, Quillmoor::AreaDetector* storage,
                             const std::vector<SceneObject*>& hudPieces) {
  LaptopShop shop;
  shop.laptop = laptop;
  // Under the HUD (sort order 0): the wallet, warnings and the bargain panel show over it.
  SceneObject* canvas = ui::MakeCanvas(s, "LaptopScreen", -1);
  // BuildLaptopShop fetches this group from the canvas and gives it to the laptop as its
  // canvasRaycaster.
  canvas->AddComponent<engine::CanvasGroup>();
  shop.canvas = canvas;

  // Covers the whole canvas; the desktop on top is inset by 14, which leaves the bezel visible as
  // a frame.
  NoHit(ui::AddImage(ui::Fill(s, "Bezel", canvas), kBezelColor));
  SceneObject* desktop = ui::Fill(s, "Desktop", canvas, kBezel);
  ui::AddImage(desktop, kWallpaper);  // takes every click that misses a control
  SceneObject* strip = s.CreateObject("TopStrip", desktop);
  // Anchored to both top corners, so the strip follows the desktop's width and a sizeDelta of 0
  // adds nothing to it. The pivot on the upper edge makes the 146 of height grow downwards.
  strip->AddComponent<engine::RectNode>()->SetAnchors({0.f, 1.f}, {1.f, 1.f}).sizeDelta = {0.f, kTopStrip};
  strip->GetComponent<engine::RectNode>()->pivot = {0.5f, 1.f};
  NoHit(ui::AddImage(strip, kTopStripColor));
  // Right of the HUD's clock and left of its pause button.
  TextIn(s, "Title", strip, {1.f, 0.5f}, {-170.f, 0.f}, {520.f, 80.f}, "SORTYARD TRADE DESK", ui::kSmallSize,
         TextAnchor::MiddleRight, ui::kTextDim, true);

  // The desktop icon that brings the shop window back.
  SceneObject* shopIcon =
      ui::Element(s, "ShopIcon", desktop, {0.f, 1.f}, {40.f, -kTopStrip - 40.f}, {150.f, 150.f});
  ui::AddImage(shopIcon, {1.f, 1.f, 1.f, 0.06f}, ui::kButtonRadius);
  // Its click is connected near the end of this function, once there is a manager to open the
  // window.
  auto* shopIconButton = shopIcon->AddComponent<engine::Button>();
  Icon(s, "Icon", shopIcon, {0.5f, 1.f}, {0.f, -16.f}, 84.f, game::icons::kTruck, ui::kOrange);
  TextIn(s, "Text", shopIcon, {0.5f, 0.f}, {0.f, 6.f}, {150.f, 40.f}, "Shop", ui::kSmallSize,
         TextAnchor::MiddleCenter, ui::kText, true);
  AddTapSound(shopIcon);

  SceneObject* window = s.CreateObject("Window", desktop);
  // The top inset is 146 + 18 = 164. On the 1920 x 1080 reference, less the bezel, this leaves a
  // window of 1820 x 852.
  window->AddComponent<engine::RectNode>()->Stretch(kWindowInset, kWindowInset, kWindowInset,
                                                    kTopStrip + kWindowInset * 0.5f);
  ui::AddImage(window, ui::kPanelSolid, ui::kPanelRadius);

  SceneObject* titleBar = s.CreateObject("TitleBar", window);
  titleBar->AddComponent<engine::RectNode>()->SetAnchors({0.f, 1.f}, {1.f, 1.f}).sizeDelta = {
      0.f, kTitleBarHeight};
  titleBar->GetComponent<engine::RectNode>()->pivot = {0.5f, 1.f};
  NoHit(ui::AddImage(titleBar, kTitleBarColor, ui::kPanelRadius));
  Icon(s, "Icon", titleBar, {0.f, 0.5f}, {28.f, 0.f}, 56.f, game::icons::kCoin, palette::kCoinGold);
  TextIn(s, "Title", titleBar, {0.f, 0.5f}, {100.f, 0.f}, {800.f, 80.f}, "Deal Shop", ui::kHeadingSize * 0.8f,
         TextAnchor::MiddleLeft, ui::kText, true);
  engine::Button* close = TappableButton(s, "Close", titleBar, {1.f, 0.5f}, {-20.f, 0.f}, {72.f, 72.f}, "X",
                                         ui::kRed, ui::kBodySize);
  engine::Button* minimize = TappableButton(s, "Minimize", titleBar, {1.f, 0.5f}, {-108.f, 0.f}, {72.f, 72.f},
                                            "-", ui::kSwitchOff, ui::kHeadingSize);

  SceneObject* pages = s.CreateObject("Pages", window);
  // Leaves 1820 - 300 - 20 = 1500 by 852 - 20 - 106 = 726 for a page. Three cards need 3 * 450 + 2
  // * 56 = 1462 by 690, so there is little room for larger ones.
  pages->AddComponent<engine::RectNode>()->Stretch(kTabsWidth, 20.f, 20.f, kTitleBarHeight + 10.f);
  SceneObject* deals = ui::Fill(s, "Deals", pages);
  // The cards have a panel of their own inside the page: the tabs show and hide the page, the
  // time of day the panel (UIManager.DealsPanel), so neither undoes the other.
  SceneObject* cards = ui::Fill(s, "Cards", deals);
  const ItemCatalog* items = &GameItemCatalog();
  for (int i = 0; i < kShopDealCount; ++i) shop.cards.push_back(BuildCard(s, cards, i, items));
  SceneObject* market = ui::Fill(s, "Market", pages);
  shop.sellRows = BuildMarketPage(s, market);
  market->SetActive(false);
  SceneObject* machines = ui::Fill(s, "Machines", pages);
  // Splits each entry into two maps under the same machine name. machineUnlockButtons receives the
  // card's Buy button, not the Unlock button of its lock panel.
  for (auto& [name, machine] : BuildMachinesPage(s, machines)) {
    shop.machineRows[name] = machine.row;
    shop.machineUnlockButtons[name] = machine.buyButton;
  }
  machines->SetActive(false);
  // The manager's card list sits in the page the tab shows.
  SceneObject* contracts = BuildContractsPage(s, pages, *items)->spawnParent->Parent();

  SceneObject* tabs = s.CreateObject("Tabs", window);
  auto* tabsRect = tabs->AddComponent<engine::RectNode>();
  // Anchored to the window's left edge from bottom to top. The height is the window's less 126: it
  // begins 106 down, under the title bar, and ends 20 above the bottom, level with the pages.
  tabsRect->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  tabsRect->pivot = {0.f, 1.f};
  tabsRect->anchoredPosition = {0.f, -(kTitleBarHeight + 10.f)};
  tabsRect->sizeDelta = {kTabsWidth, -(kTitleBarHeight + 30.f)};
  // The order counts: the code below picks tabs by position, 0 for Deals up to 3 for Contracts,
  // and the number given to BuildTab sets the place in the column.
  std::vector<ButtonClickRadio*> radios = {
      BuildTab(s, tabs, "Deals", game::icons::kTruck, 0, deals),
      BuildTab(s, tabs, "Market", game::icons::kCoin, 1, market),
      BuildTab(s, tabs, "Machines", game::icons::kGear, 2, machines),
      BuildTab(s, tabs, "Contracts", game::icons::kTick, 3, contracts)};
  shop.dealCards = cards;
  shop.dealsTab = radios[0]->GetComponent<engine::Button>();
  shop.marketTab = radios[1]->GetComponent<engine::Button>();
  shop.machinesTab = radios[2]->GetComponent<engine::Button>();
  shop.contractsTab = radios[3]->GetComponent<engine::Button>();
  shop.closeButton = close;
  // One tab selected at a time. The deals tab is set up selected here rather than by a
  // selection's Start, which would hide and show the cards again on their first showing.
  std::vector<engine::Ref<ButtonClickRadio>> group(radios.begin(), radios.end());
  // A press on the selected tab does nothing. Otherwise the others are deselected before the
  // pressed one is selected, so the old page is put away before the new one appears. Each listener
  // copies the group of Refs, because the local vector is gone by the time a tab is pressed.
  for (ButtonClickRadio* radio : radios) {
    radio->onClick.AddListener(radio, [group](ButtonClickRadio* clicked) {
      if (clicked->isSelected) return;
      for (const engine::Ref<ButtonClickRadio>& other : group)
        if (other && other.Get() != clicked && other->isSelected) other->Deselect();
      clicked->Select();
    });
    // Brings every tab to the same unselected state, whatever it started with, before the first
    // one is selected.
    radio->Deselect();
  }
  radios[0]->Select();

  // The shop manager: the cards, the storage area's stock and the window.
  auto* manager = s.CreateObject("ShopManager")->AddComponent<Quillmoor::ShopManager>();
  const TuningValues& tuning = ShippedTuning();
  // These limits are copied from the tuning once, when the screen is built.
  manager->coolDownSeconds = tuning.dealCoolDownSeconds;
  manager->minDealWeight = tuning.minDealWeight;
  manager->maxDealWeight = tuning.maxDealWeight;
  manager->laptop = laptop;
  manager->shopPanel = window;
  for (Quillmoor::ShopDeal* card : shop.cards) manager->shopDeals.push_back(card);
  for (Quillmoor::ShopSellItem* row : shop.sellRows) manager->sellableItems.push_back(row);
  // The rows count the storage area again each time their page is shown.
  radios[1]->onSelect.AddListener(manager, [manager] { manager->UpdateSellableUI(); });
  // May be null. The rest of the shop is still set up, and the warning below tells why it sees no
  // stock.
  manager->areaDetector = storage;
  if (!manager->areaDetector)
    engine::Log::Warning("BuildLaptopScreen: no storage area; the shop sees no stock");
  shop.manager = manager;

  engine::Ref<Laptop> exitTo = laptop;
  // Close leaves the laptop altogether, while minimize only closes the shop window and leaves the
  // desktop, where the icon opens it again. If the laptop is gone, close does nothing.
  close->onClick.AddListener(manager, [exitTo] {
    if (Laptop* l = exitTo.Get()) l->ExitLaptop();
  });
  minimize->onClick.AddListener(manager, [manager] { manager->CloseShop(); });
  shopIconButton->onClick.AddListener(manager, [manager] { manager->OpenShop(); });

  // Everything under the HUD that would sit over the desktop.
  auto* view = canvas->AddComponent<LaptopScreenView>();
  // Callers may pass null for a piece their HUD doesn't have; it is left out so that the view's
  // list holds none.
  for (SceneObject* piece : hudPieces)
    if (piece) view->hudPieces.push_back(piece);

  // Switched off only after everything is connected.
  canvas->SetActive(false);
  return shop;
}

// Without a laptop in the warehouse it logs an error and returns an empty LaptopShop, whose
// pointers callers have to check. `player` and `registry` may be null: the camera then keeps its
// default clear colour, or the registry step is left out.
LaptopShop BuildLaptopShop(engine::Scene& s, const WarehouseRefs& hall, const HudRefs& hud,
                           engine::FirstPersonController* player, UIManager* registry) {
  Laptop* laptop = hall.laptopDesk.laptop;
  if (!laptop) {
    engine::Log::Error("BuildLaptopShop: the warehouse has no 'Laptop'");
    return {};
  }
  SceneObject* cam = s.CreateObject("LaptopCamera");
  auto* camera = cam->AddComponent<engine::Camera>();
  // Same field of view as the player's, and below the same clear colour, so the picture doesn't
  // change its look when the view moves to the laptop.
  camera->fieldOfView = kPlayerFieldOfView;
  // A near plane this close keeps things right in front of the lens from being cut away.
  camera->nearClip = 0.02f;
  if (engine::Camera* playerCamera = player ? player->GetCamera() : nullptr)
    camera->clearColor = playerCamera->clearColor;
  cam->AddComponent<engine::AudioListener>();  // the player's ears go away with the player
  // Off from the start, so this camera and its listener don't run beside the player's.
  cam->SetActive(false);
  laptop->myCam = cam;

  LaptopShop shop =
      BuildLaptopScreen(s, laptop, hall.storageArea.detector, {hud.crosshair, hud.touchControls});
  // The laptop gets the canvas only now because BuildLaptopScreen creates it; the laptop itself
  // was needed earlier for the manager and the close button.
  laptop->canvas = shop.canvas;
  laptop->canvasRaycaster = shop.canvas->GetComponent<engine::CanvasGroup>();

  // Points the registry at the inner card panel and at the two tab buttons made above.
  if (registry) {
    registry->DealsPanel = shop.dealCards;
    registry->shopDealsButton = shop.dealsTab;
    registry->shopMarketButton = shop.marketTab;
  }
  return shop;
}

// Pairs each shredder with its shop row by the name of its root object: a root called
// "Shredder_Paper" needs a machine of exactly that name in the tuning. A shredder without a root,
// a machine or a row is skipped without a message. Call it once per hall, as each call adds
// another BuyableItem.
void ConnectMachineDeliveries(const WarehouseRefs& hall, const LaptopShop& shop) {
  const TuningValues& tuning = ShippedTuning();
  for (const ShredderRefs& sh : hall.shredders) {
    if (!sh.root || !sh.machine) continue;
    const auto it = shop.machineRows.find(sh.root->Name());
    if (it == shop.machineRows.end() || !it->second) continue;
    auto* buyable = sh.root->AddComponent<Quillmoor::BuyableItem>();
    buyable->shopItem = it->second;
    // Only the paper shredder is marked as the tutorial's machine, but each one is given both
    // delivery times.
    buyable->isTutorialMachine = sh.machine->itemType == InventoryItemType::Paper;
    buyable->tutorialDeliverySeconds = tuning.shredding.tutorialDeliverySeconds;
    buyable->deliverySeconds = tuning.shredding.deliverySeconds;
    buyable->skipEnergy = tuning.detectEnergyCost;
  }
}

namespace {

// Loads the full gameplay scene and leaves the rest to a driver. A stage of 0 is what the plain
// shop previews pass; the Contracts previews use 1 to 3.
void BuildPreview(engine::Scene& s, bool openBargain, int contractsStage = 0) {
  BuildGameplay(s);
  auto* driver = s.CreateObject("ShopPreviewDriver")->AddComponent<ShopPreviewDriver>();
  driver->openBargain = openBargain;
  driver->contractsStage = contractsStage;
}

// The paper shredder bought, bales and boxes in the storage area, and the laptop opened on
// `tab` (none: the hall as it stands, the shredder pressing).
void BuildStockPreview(engine::Scene& s, const std::string& tab) {
  BuildGameplay(s);
  auto* driver = s.CreateObject("StockPreviewDriver")->AddComponent<StockPreviewDriver>();
  driver->openTab = tab;
  // The tab decides the whole set-up: "Machines" gets no instant delivery and nothing to press,
  // "Market" gets the delivery but nothing to press, and an empty tab gets the delivery and 20
  // units to press.
  driver->deliverAtOnce = tab != "Machines";
  driver->unitsToPress = tab.empty() ? 20 : 0;
  // The template is made from the pressed paper item, so the three bales below are paper bales.
  driver->baleTemplate = PressedItemTemplate(&GameItem(InventoryItemType::PressedPaper));
  driver->bales = 3;
  driver->boxUnits = {{"Plastic", 6}, {"Metal", 5}, {"Wood", 4}};
}

}  // namespace

// Registers a builder function under each scene name; the building is done inside the lambdas and
// not during registration.
void RegisterShopPreview(engine::SceneManager& scenes) {
  scenes.Register("ShopPreview", [](engine::Scene& s) { BuildPreview(s, false); });
  scenes.Register("ShopBargainPreview", [](engine::Scene& s) { BuildPreview(s, true); });
  // The Contracts page: a card accepted; its delivery short of stock; its delivery done.
  scenes.Register("ContractsPreview", [](engine::Scene& s) { BuildPreview(s, false, 1); });
  scenes.Register("ContractsShortPreview", [](engine::Scene& s) { BuildPreview(s, false, 2); });
  scenes.Register("ContractsDonePreview", [](engine::Scene& s) { BuildPreview(s, false, 3); });
  // The tab's name is passed on as text, so it has to match what the driver looks for; "Machines"
  // is also compared in BuildStockPreview.
  scenes.Register("MarketPreview", [](engine::Scene& s) { BuildStockPreview(s, "Market"); });
  scenes.Register("MachinesPreview", [](engine::Scene& s) { BuildStockPreview(s, "Machines"); });
  scenes.Register("StockPreview", [](engine::Scene& s) { BuildStockPreview(s, ""); });
}

}  // namespace game
