/*
 * Runs sales from stock lying in the world to cash in the wallet. In the fixture, a refresh counts
 * the storage area into shop rows, a row opens the bargain panel with the worth as the slider's
 * floor, and confirming counts again, pays the wallet and removes the stock. The last test covers
 * a separate path, where objects dropped into a trigger volume add to one offer that a button pays
 * out. Global instances link these parts, so they are reset around each test. Removed objects are
 * checked after a frame has run, through references that turn false once the object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/inventory.h"
#include "game/market/bargain.h"
#include "game/market/selling_point.h"
#include "game/market/shop_manager.h"
#include "game/market/shop_sell_item.h"
#include "game/processing/sorting_box.h"
#include "game/scenes/bargain_panel.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/warehouse_scene.h"
#include "game/support/game_globals.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::Inventory;
using Quillmoor::InventoryItem;
using Quillmoor::InventoryItemType;
using Quillmoor::ShopManager;
using Quillmoor::ShopSellItem;
using testing_support::TestWorld;

namespace {

// Sets just the type and the unit price; the other fields keep their defaults, so the sums below
// depend on these prices alone.
InventoryItem Item(InventoryItemType type, float price) {
  InventoryItem item;
  item.InventoryItemType = type;
  item.price = price;
  return item;
}

// Inventory entries hold pointers to these items, so they live at namespace scope and outlast any
// world that uses them.
const InventoryItem kPaper = Item(InventoryItemType::Paper, 1.f);
const InventoryItem kPlastic = Item(InventoryItemType::Plastic, 1.5f);
const InventoryItem kPressedPaper = Item(InventoryItemType::PressedPaper, 4.f);

// The real warehouse and shop, a wallet, the bargain panel in the registry; a paper bale
// row priced at 4 a unit; stock placed inside (and outside) the storage area.
class SellingTest : public ::testing::Test {
 protected:
  // The order matters: globals are cleared before components are created, the warehouse comes
  // before the shop because the shop takes its detector, and the area's position is read before
  // Stock adds offsets to it.
  void SetUp() override {
    game_testing::ResetGameGlobals();
    world.Load([this](engine::Scene& s) {
      SceneObject* canvas = game_test::MakeCanvas(s);
      canvas->SetName("HUD");
      wallet = s.CreateObject("Wallet")->AddComponent<Tessary::CurrencyManager>();
      // The starting balances behind the expected results: a sale for 15.6 leaves 115.6 cash, and
      // a bargain costing 20 energy leaves 30.
      wallet->currencies = {Tessary::Currency("Cash", 100.f), Tessary::Currency("Energy", 50.f)};
      bargain = game::BuildBargainPanel(s, canvas);
      s.CreateObject("UIManager")->AddComponent<UIManager>()->bargain = &bargain->Owner();
      const game::WarehouseRefs hall = game::BuildWarehouse(s);
      shop = game::BuildLaptopScreen(s, nullptr, hall.storageArea.detector);
      // Points the pressed paper row at the test's own item, so a unit is worth 4 here; the other
      // rows keep whatever the builder gave them.
      for (ShopSellItem* row : shop.sellRows)
        if (row->Type() == InventoryItemType::PressedPaper) row->inventoryItem = &kPressedPaper;
      area = s.Find("StorageArea")->node().Position();
      bales = {Stock(s, "Bale1", {-4.f, 0.5f, 0.f}, {{&kPressedPaper, 1}}),
               Stock(s, "Bale2", {-3.f, 0.5f, 0.f}, {{&kPressedPaper, 1}}),
               Stock(s, "Bale3", {-2.f, 0.5f, 0.f}, {{&kPressedPaper, 1}})};
      // Thirty units along z is well clear of the area. If it were counted, the pressed paper row
      // would read 4 and the paper row 7.
      Stock(s, "Outside", {0.f, 0.5f, 30.f}, {{&kPressedPaper, 1}, {&kPaper, 7}});
    });
    world.Step();
  }
  void TearDown() override { game_testing::ResetGameGlobals(); }

  // Places an object with a collider and a filled inventory relative to the storage area. Its body
  // is kinematic, so gravity doesn't move it and it stays where a test puts it.
  Inventory* Stock(engine::Scene& s, const std::string& name, const Vec3& offset,
                   std::vector<Inventory::InventoryEntry> entries) {
    SceneObject* o = s.CreateObject(name);
    o->SetLayer(engine::LayerMask::NameToLayer("Item"));
    o->node().SetPosition(area + offset);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* inv = o->AddComponent<Inventory>();
    inv->items = std::move(entries);
    inv->maxQuantity = 20;
    return inv;
  }
  // Gives the first row of that type, or null when there is none.
  ShopSellItem* Row(InventoryItemType type) {
    for (ShopSellItem* row : shop.sellRows)
      if (row->Type() == type) return row;
    return nullptr;
  }
  // SetDealValue takes no price, so the slider has to be moved first; confirming then settles at
  // that value.
  void Confirm(float price) {
    bargain->bargainSlider->SetValue(price);
    bargain->SetDealValue();
  }
  float Cash() const { return wallet->TotalCurrencyFor("Cash"); }

  TestWorld world;
  Tessary::CurrencyManager* wallet = nullptr;
  Bargain* bargain = nullptr;
  game::LaptopShop shop;
  Vec3 area{0.f};
  // Kept as references rather than plain pointers because the tests ask about bales after they
  // were destroyed. Index 2 is the one at x -4 + 2 = -2 from the area.
  std::vector<engine::Ref<Inventory>> bales;
};

// A row counts only what stands in the storage area, shows it, and offers the sale only
// when there is something to sell.
TEST_F(SellingTest, ARowCountsOnlyTheStorageArea) {
  ASSERT_EQ(shop.sellRows.size(), 8u);
  shop.manager->UpdateSellableUI();
  ShopSellItem* bales3 = Row(InventoryItemType::PressedPaper);
  ASSERT_NE(bales3, nullptr);
  EXPECT_EQ(bales3->countText->GetText(), "3");
  // The label shows the worth of the whole stock, not the unit price: 3 units at 4 make 12.
  EXPECT_EQ(bales3->priceText->GetText(), "$12");
  EXPECT_TRUE(bales3->sellButton->interactable);
  EXPECT_EQ(bales3->node().SiblingIndex(), 0) << "rows with stock come first";
  ShopSellItem* paper = Row(InventoryItemType::Paper);
  EXPECT_EQ(paper->countText->GetText(), "0");  // the 7 outside do not count
  EXPECT_FALSE(paper->sellButton->interactable);
}

// Three one-unit bales at 4: $12, sold at the slider's top for 15.6; the bales go.
TEST_F(SellingTest, SellingAtTheTopPaysThirtyPercentMoreAndTakesTheStock) {
  shop.manager->UpdateSellableUI();
  ShopSellItem* row = Row(InventoryItemType::PressedPaper);
  // Opens the panel for a sale with the plain worth as the lowest price, 3 x 4 = 12, and 30 % more
  // as the highest, 12 x 1.3 = 15.6.
  row->BargainSellingPrice();
  EXPECT_TRUE(bargain->Owner().ActiveSelf());
  EXPECT_TRUE(bargain->isSelling);
  EXPECT_FLOAT_EQ(bargain->bargainSlider->minValue, 12.f);
  EXPECT_FLOAT_EQ(bargain->bargainSlider->maxValue, 15.6f);
  Confirm(15.6f);
  EXPECT_FLOAT_EQ(Cash(), 115.6f);
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Energy"), 30.f);
  EXPECT_TRUE(world.Log().Contains("Sold 3 PressedPaper for $15.6"));
  // Destruction is complete once the frame is over, so the references are read after this step.
  world.Step();
  for (const auto& b : bales) EXPECT_FALSE(b);
  EXPECT_EQ(row->countText->GetText(), "0");
  EXPECT_FALSE(row->sellButton->interactable);
}

// Stock that left the area between the refresh and the confirmation is neither paid for
// nor destroyed; the bargained markup applies to what is still there.
TEST_F(SellingTest, TheSaleCountsAgainWhenConfirmed) {
  shop.manager->UpdateSellableUI();
  ShopSellItem* row = Row(InventoryItemType::PressedPaper);
  row->BargainSellingPrice();
  bales[2]->node().SetPosition(area + Vec3(0.f, 0.5f, 40.f));  // carried away meanwhile
  // Lets the move take effect before the confirmation counts the stock again.
  world.Step();
  Confirm(15.6f);  // 30 % over $12
  // The markup is kept as a ratio, 15.6 / 12 = 1.3, and applied to the two bales left: 2 x 4 = 8,
  // paid as 10.4. Paying the agreed 15.6 would charge for the bale that left.
  EXPECT_FLOAT_EQ(Cash(), 100.f + 8.f * 1.3f);
  world.Step();
  EXPECT_FALSE(bales[0]);
  EXPECT_FALSE(bales[1]);
  EXPECT_TRUE(bales[2]) << "the bale outside stays";
}

// A sale run without the bargain (a caller of its own) pays the plain worth, not nothing.
TEST_F(SellingTest, ASaleWithoutABargainPaysTheWorth) {
  shop.manager->UpdateSellableUI();
  // Goes straight to the sale without opening the panel, so no markup applies: 100 + 3 x 4 = 112.
  Row(InventoryItemType::PressedPaper)->SellItem();
  EXPECT_FLOAT_EQ(Cash(), 112.f);
  world.Step();
  for (const auto& b : bales) EXPECT_FALSE(b);
}

// A sorting box sold from the area takes its basket's count with it, so the basket's next
// box does not sell the same units again; whatever else the box holds goes with it.
TEST_F(SellingTest, ASoldSortingBoxEmptiesItsBasket) {
  SceneObject* basketObj = world.Scene().CreateObject("Basket");
  auto* basket = basketObj->AddComponent<Inventory>();
  // The basket agrees with the box on paper but has no plastic, while the box below holds 2, so
  // the box still has something in it after its 6 paper are sold.
  basket->items = {{&kPaper, 6}, {&kPlastic, 0}};
  basket->maxQuantity = 500;
  Inventory* boxInv = Stock(world.Scene(), "SortingBox", {1.f, 0.5f, 2.f}, {{&kPaper, 6}, {&kPlastic, 2}});
  // A reference is needed here since the plain pointer would dangle once the box is sold.
  engine::Ref<Inventory> kept = boxInv;
  boxInv->Owner().AddComponent<Quillmoor::SortingBox>()->inventory = basket;
  world.Step();
  shop.manager->UpdateSellableUI();
  ShopSellItem* row = Row(InventoryItemType::Paper);
  EXPECT_EQ(row->countText->GetText(), "6");
  row->BargainSellingPrice();
  // The slider's floor is the worth without markup, 6 paper at 1 each, which takes the cash from
  // 100 to 106.
  Confirm(bargain->bargainSlider->minValue);
  EXPECT_FLOAT_EQ(Cash(), 106.f);
  EXPECT_EQ(basket->GetItemEntryByType(InventoryItemType::Paper)->quantity, 0);
  world.Step();
  // The box goes although its 2 plastic were not part of the sale.
  EXPECT_FALSE(kept);
}

// The selling point adds up the offers of what is dropped in before the sale and pays once.
TEST(SellingPointTest, OffersAddUpAndArePaidOnce) {
  // No fixture here, so the test clears the globals itself, now and again at its end.
  game_testing::ResetGameGlobals();
  TestWorld world;
  SellingPoint* point = nullptr;
  Tessary::CurrencyManager* wallet = nullptr;
  std::vector<engine::Ref<SceneObject>> dropped;
  world.Load([&](engine::Scene& s) {
    SceneObject* canvas = game_test::MakeCanvas(s);
    wallet = s.CreateObject("Wallet")->AddComponent<Tessary::CurrencyManager>();
    wallet->currencies = {Tessary::Currency("Cash", 0.f), Tessary::Currency("Energy", 0.f)};
    SceneObject* o = s.CreateObject("SellingPoint");
    auto* volume = o->AddComponent<engine::BoxCollider>();
    volume->SetSize({2.f, 2.f, 2.f});
    volume->SetIsTrigger(true);
    point = o->AddComponent<SellingPoint>();
    point->shopPanel = game_test::MakeUi(s, "Offer", canvas);
    // Starts hidden, so finding it active later shows that a drop opened it.
    point->shopPanel->SetActive(false);
    SceneObject* label = game_test::MakeUi(s, "Price", canvas);
    point->priceText = label->AddComponent<engine::Text>();
    point->sellButton = game_test::MakeButton(s, "Sell", canvas)->GetComponent<engine::Button>();
  });
  world.Step();
  // The objects arrive one after the other, so the second has to add to an open offer: 1 x 4 for
  // the bale, then 3 x 1 for the box, 7 in total.
  for (auto [name, entry, x] : {std::tuple{"Bale", Inventory::InventoryEntry{&kPressedPaper, 1}, 0.f},
                                std::tuple{"Box", Inventory::InventoryEntry{&kPaper, 3}, 0.3f}}) {
    SceneObject* o = world.Scene().CreateObject(name);
    o->node().SetPosition({x, 0.f, 0.f});
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.3f));
    o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* inv = o->AddComponent<Inventory>();
    inv->items = {entry};
    inv->maxQuantity = 10;
    dropped.push_back(o);
    // Frames run between the drops so that the first object is taken in before the second appears.
    world.Step(2);
  }
  for (const auto& o : dropped) EXPECT_FALSE(o);
  EXPECT_FLOAT_EQ(point->totalPrice, 7.f);
  EXPECT_EQ(point->priceText->GetText(), "You sell this Item For 7$.");
  EXPECT_TRUE(point->shopPanel->ActiveSelf());
  // The test adds no listener of its own, so a payment here also shows that the selling point
  // hooked itself up to the button.
  point->sellButton->onClick.Invoke();
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), 7.f);
  EXPECT_FALSE(point->shopPanel->ActiveSelf());
  // Calls the sale directly because the panel is already closed; with the offer used up the cash
  // stays at 7 instead of reaching 14.
  point->SellItem();
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), 7.f) << "an offer is paid once";
  game_testing::ResetGameGlobals();
}

}  // namespace
