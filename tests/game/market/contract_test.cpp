// Contract cards on the laptop's page, over the real hall's storage area and a wallet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/debug_tools.h"
#include "engine/input/input_system.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/core/material_ledger.h"
#include "game/items/currency_manager.h"
#include "game/items/inventory.h"
#include "game/market/contract.h"
#include "game/market/shop_manager.h"
#include "game/market/shop_sell_item.h"
#include "game/scenes/contracts_page.h"
#include "game/scenes/game_items.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::Inventory;
using Quillmoor::InventoryItem;
using Quillmoor::InventoryItemType;

// Sets just the type and the name; the other fields keep their defaults.
InventoryItem Item(InventoryItemType t) {
  InventoryItem i;
  i.InventoryItemType = t;
  i.itemName = Quillmoor::ToString(t);
  return i;
}
// Boxes and contract terms hold the address of this item, so it sits at namespace scope and
// outlives each test's world.
const InventoryItem kPaper = Item(InventoryItemType::Paper);

// Builds the hall, the laptop screen and a wallet with 100 in cash. The screen gets the hall's
// storage detector, so a box put down by Paper() is counted by the shop manager, a delivery takes
// units from it, and the price goes to the wallet.
class ContractTest : public ::testing::Test {
 protected:
  // Cleared before loading, so that the managers found afterwards belong to this scene.
  void SetUp() override {
    Quillmoor::ShopManager::instance.Reset();
    ContractsManager::instance.Reset();
    world.Load([this](engine::Scene& s) {
      const game::WarehouseRefs hall = game::BuildWarehouse(s);
      shop = game::BuildLaptopScreen(s, nullptr, hall.storageArea.detector);
      // Kept so that Paper() can place boxes relative to the storage area.
      storageAt = s.Find("StorageArea")->node().Position();
      auto* wallet = s.CreateObject("Wallet")->AddComponent<Tessary::CurrencyManager>();
      wallet->currencies = {Tessary::Currency("Cash", 100.f)};
    });
    world.Step();
    // This is null if no manager registered, and the loop below then does nothing. Otherwise the
    // loop switches on the spawn parent and all its ancestors, since an object under an inactive
    // parent is not active itself.
    manager = ContractsManager::instance.Get();
    // The player is at the laptop, on the Contracts tab.
    for (SceneObject* o = manager ? manager->spawnParent.Get() : nullptr; o; o = o->Parent()) o->SetActive(true);
    world.Step();
  }
  void TearDown() override {
    Quillmoor::ShopManager::instance.Reset();
    ContractsManager::instance.Reset();
  }

  // A box of paper standing in the storage area.
  engine::Ref<Inventory> Paper(int units, float x = 0.f) {
    SceneObject* o = world.Scene().CreateObject("PaperBox");
    o->SetLayer(engine::LayerMask::NameToLayer("Item"));
    // The x offset lets a test stand two boxes side by side without overlap.
    o->node().SetPosition(storageAt + Vec3(x, 0.5f, 1.f));
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    // Kinematic, so the box stays where it was put and does not fall or get pushed.
    o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* inv = o->AddComponent<Inventory>();
    inv->items = {{&kPaper, units}};
    inv->maxQuantity = 50;
    // Gives the storage detector a step to notice the box before a test counts units.
    world.Step();
    return inv;
  }

  // A paper contract for `quantity` units at `price`, made by the manager.
  Contract* PaperContract(int quantity, float price) {
    // Replaces the whole template list and rewinds the index, so the next card can only have these
    // terms. Cards already on the page stay.
    manager->contracts = {game::ContractCardTemplate({price, "Test Mill", quantity, &kPaper})};
    manager->currentContractIndex = 0;
    Contract* c = manager->GenerateContract();
    world.Step();
    return c;
  }

  float Cash() { return Tessary::CurrencyManager::instance->TotalCurrencyFor("Cash"); }
  // Asks the shop manager, so this counts what the storage area holds and not what the boxes were
  // filled with.
  int StoredPaper() { return shop.manager->GetStorageItemValue(InventoryItemType::Paper); }

  testing_support::TestWorld world;
  game::LaptopShop shop;
  ContractsManager* manager = nullptr;
  Vec3 storageAt{0.f};
};

TEST_F(ContractTest, TheTemplatesAreWalkedInOrderThenAgainFromTheMiddle) {
  struct Case {
    int count;
    std::vector<int> order;
  };
  // After the last template the walk resumes at count / 2, rounded down: with 6 templates 5 is
  // followed by 3, with 5 templates 4 is followed by 2, and a single template repeats itself.
  for (const Case& c : {Case{6, {0, 1, 2, 3, 4, 5, 3, 4, 5, 3}}, Case{1, {0, 0, 0}}, Case{5, {0, 1, 2, 3, 4, 2, 3}}}) {
    std::vector<int> walked;
    int index = 0;
    for (size_t i = 0; i < c.order.size(); ++i) {
      walked.push_back(index);
      index = ContractsManager::NextIndex(index, c.count);
    }
    EXPECT_EQ(walked, c.order) << c.count << " templates";
  }
  // The manager makes its cards in that order: each card is its template's terms.
  ASSERT_NE(manager, nullptr);
  // Raised so that none of the eight cards below is refused for lack of room.
  manager->maxOpenCards = 100;
  manager->currentContractIndex = 0;
  const auto& terms = game::ShippedContractTerms(game::GameItemCatalog());
  ASSERT_EQ(manager->contracts.size(), 6u);
  // The expected indices are the start of the six-template walk above, including the jump from 5
  // back to 3.
  for (int want : {0, 1, 2, 3, 4, 5, 3, 4}) {
    Contract* c = manager->GenerateContract();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->companyName, terms[static_cast<size_t>(want)].companyName);
    EXPECT_EQ(c->quantity, terms[static_cast<size_t>(want)].quantity);
    EXPECT_EQ(manager->contract.Get(), c);
  }
}

TEST_F(ContractTest, AcceptingShowsTheDeliverButtonAndTheStateLine) {
  Contract* c = PaperContract(5, 80.f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->contractPrice->GetText(), "$80");
  EXPECT_EQ(c->itemsQuantity->GetText(), "5");
  EXPECT_EQ(c->itemName->GetText(), "Paper");
  EXPECT_FALSE(c->deliverBtn->Owner().ActiveSelf());
  // GetContract is the call that accepts the card: it swaps the deal button for the deliver button
  // and sets the state line.
  c->GetContract();
  EXPECT_FALSE(c->dealBtn->Owner().ActiveSelf());
  EXPECT_TRUE(c->deliverBtn->Owner().ActiveSelf());
  EXPECT_EQ(c->time->GetText(), "Contract in progress");
}

TEST_F(ContractTest, DeliveringOneShortShowsTheStatusAndTakesNothing) {
  // One unit fewer than the contract wants, to pin the limit exactly.
  Paper(4);
  Contract* c = PaperContract(5, 80.f);
  c->GetContract();
  EXPECT_FALSE(c->Deliver());
  // The status line is shown by its scale: it has grown to 1 by 0.6 s, and 3.5 s later it is back
  // at 0.
  world.RunFor(0.6f);
  EXPECT_NEAR(c->status->Owner().node().LocalScale().x, 1.f, 1e-3f);
  EXPECT_EQ(StoredPaper(), 4);
  EXPECT_FLOAT_EQ(Cash(), 100.f);
  EXPECT_TRUE(c->deliverBtn->Owner().ActiveSelf()) << "still in progress: it can be delivered later";
  world.RunFor(3.5f);
  EXPECT_NEAR(c->status->Owner().node().LocalScale().x, 0.f, 1e-3f);
  EXPECT_FALSE(c->IsCompleted());
}

TEST_F(ContractTest, DeliveringTheExactQuantityTakesItPaysThePriceAndRemovesTheCard) {
  // Neither box holds enough alone, so the delivery has to draw on both: 3 + 2 = 5.
  Paper(3, -1.f);
  Paper(2, 1.f);
  Contract* c = PaperContract(5, 80.f);
  // The Ref turns false once the card is destroyed, which the raw pointer cannot show; c must not
  // be used after the 3.1 s run below.
  engine::Ref<Contract> card = c;
  c->GetContract();
  ASSERT_TRUE(c->Deliver());
  // The card is still on the page for a while after the delivery, so a second call must be
  // refused; the price is paid once, 100 + 80 = 180.
  EXPECT_FALSE(c->Deliver()) << "delivered once";
  world.Step();
  EXPECT_EQ(StoredPaper(), 0);
  EXPECT_FLOAT_EQ(Cash(), 180.f);
  // The default of -1 would come back if no cash had been saved.
  EXPECT_FLOAT_EQ(engine::Settings::Current().GetFloat("Cash", -1.f), 180.f) << "saved at once";
  // This entry adds up the money earned, 80, and not the number of contracts.
  EXPECT_EQ(MaterialLedger::Read(LedgerCount::CashContracts), 80.0);
  EXPECT_EQ(MaterialLedger::Read(LedgerCount::UnitsDelivered), 5.0);
  EXPECT_TRUE(c->completed->Owner().ActiveSelf());
  EXPECT_FALSE(c->deliverBtn->Owner().ActiveSelf());
  EXPECT_EQ(c->time->GetText(), "");
  world.RunFor(3.1f);
  EXPECT_FALSE(card) << "removed 3 s after delivery";
}

// A card made after another has gone takes a slot and a name of its own: placed by the page's
// count it landed on a card still there and covered its buttons, under that card's name.
TEST_F(ContractTest, ACardMadeAfterAnotherWentCoversNoneAndSharesNoName) {
  ASSERT_NE(manager, nullptr);
  // Leaves room for the cards made here on top of those the page starts with.
  manager->maxOpenCards = 100;
  Paper(5);
  std::vector<engine::Ref<Contract>> cards;
  // Held as Refs because one of the cards is destroyed during the test.
  for (int i = 0; i < 3; ++i) cards.push_back(PaperContract(5, 80.f));
  // The middle one is delivered and goes 3 s later; then another is made.
  cards[1]->GetContract();
  ASSERT_TRUE(cards[1]->Deliver());
  world.RunFor(3.1f);
  ASSERT_FALSE(cards[1]);
  cards.push_back(PaperContract(5, 80.f));
  world.Step();
  std::vector<float> xs, widths;
  std::vector<std::string> names;
  for (engine::Node* n : manager->spawnParent->node().Children()) {
    SceneObject* o = n->Object();
    // Leaves out children that are not cards and cards about to be destroyed, whose places may
    // already be given away.
    if (!o || o->IsDestroying() || !o->GetComponent<Contract>()) continue;
    xs.push_back(o->GetComponent<engine::RectNode>()->anchoredPosition.x);
    widths.push_back(o->GetComponent<engine::RectNode>()->sizeDelta.x);
    names.push_back(o->Name());
  }
  ASSERT_GE(xs.size(), 3u);
  // Compares each pair once. Being at least the wider card's width apart rules out an overlap,
  // given that the cards are anchored alike.
  for (size_t i = 0; i < xs.size(); ++i)
    for (size_t j = i + 1; j < xs.size(); ++j) {
      EXPECT_GE(std::abs(xs[i] - xs[j]), std::max(widths[i], widths[j])) << names[i] << " and " << names[j] << " overlap";
      EXPECT_NE(names[i], names[j]);
    }
}

TEST_F(ContractTest, NoMoreThanTheOpenCardLimitArePiledUp) {
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->OpenCards(), game::kContractCardsAtStart);
  int made = 0;
  // Ten attempts are more than the page has room for. GenerateContract returns null when it is
  // full, so only the cards really made are counted.
  for (int sale = 0; sale < 10; ++sale)
    if (manager->GenerateContract()) ++made;
  EXPECT_EQ(manager->OpenCards(), ContractsManager::kDefaultMaxOpenCards);
  EXPECT_EQ(made, ContractsManager::kDefaultMaxOpenCards - game::kContractCardsAtStart);
  // A completed card leaves room for the next.
  Paper(20);
  // Only cards made from now on use these terms; the ones on the page keep theirs.
  manager->contracts = {game::ContractCardTemplate({10.f, "Test Mill", 1, &kPaper})};
  manager->currentContractIndex = 0;
  std::vector<Contract*> cards = manager->spawnParent->GetComponentsInChildren<Contract>(true);
  cards[0]->GetContract();
  ASSERT_TRUE(cards[0]->Deliver());
  // No time passes after the delivery, so the completed card is still on the page; it must stop
  // counting as open at once and not when it is removed.
  EXPECT_NE(manager->GenerateContract(), nullptr);
}

// A card made after a delivered one has gone takes its place in the row and its name: it
// neither covers a card still on the page nor shares a card's path.
TEST_F(ContractTest, ANewCardTakesThePlaceADeliveredCardLeft) {
  ASSERT_NE(manager, nullptr);
  Paper(5);
  manager->currentContractIndex = 1;  // the walk is under way: a delivery opens no cards
  std::vector<Contract*> cards = manager->spawnParent->GetComponentsInChildren<Contract>(true);
  ASSERT_EQ(cards.size(), 2u);
  const engine::Vec2 firstPlace = cards[0]->Owner().GetComponent<engine::RectNode>()->anchoredPosition;
  ASSERT_EQ(cards[0]->Owner().Name(), "Contract1");
  manager->contracts = {game::ContractCardTemplate({10.f, "Test Mill", 5, &kPaper})};
  // Cuts the card's demand to the 5 units in storage.
  cards[0]->quantity = 5;
  cards[0]->GetContract();
  ASSERT_TRUE(cards[0]->Deliver());
  // Just past the removal time, because the place is free only once the old card is gone.
  world.RunFor(Contract::kRemoveAfterSeconds + 0.1f);
  Contract* next = manager->GenerateContract();
  ASSERT_NE(next, nullptr);
  // The second card has stayed, so the gap in front of it is filled before the row grows; the next
  // card after that goes to the end as Contract3.
  EXPECT_EQ(next->Owner().Name(), "Contract1");
  EXPECT_EQ(next->Owner().GetComponent<engine::RectNode>()->anchoredPosition, firstPlace);
  Contract* after = manager->GenerateContract();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->Owner().Name(), "Contract3") << "after the two on the page";
}

// Every sale from a Market row opens the next card, until the page holds the open-card limit;
// a sale then opens none.
TEST_F(ContractTest, EverySaleOfASellRowOpensANewCardUpToTheLimit) {
  ASSERT_NE(manager, nullptr);
  Quillmoor::ShopSellItem* row = nullptr;
  for (Quillmoor::ShopSellItem* r : shop.sellRows)
    if (r->Type() == InventoryItemType::Paper) row = r;
  ASSERT_NE(row, nullptr);
  const int limit = ContractsManager::kDefaultMaxOpenCards;
  ASSERT_LT(manager->OpenCards(), limit);
  // Runs two sales beyond those that fill the page, to show that selling still works when no card
  // can be added.
  for (int sale = 0; sale < limit - game::kContractCardsAtStart + 2; ++sale) {
    const int before = manager->OpenCards();
    Paper(3);
    // Brings the rows up to date with the new box before the sale.
    shop.manager->UpdateSellableUI();
    ASSERT_EQ(StoredPaper(), 3);
    row->SellItem();
    world.Step();
    EXPECT_EQ(StoredPaper(), 0) << "sale " << sale;
    // Below the limit each sale adds one card; at the limit the count stays put.
    EXPECT_EQ(manager->OpenCards(), std::min(before + 1, limit)) << "sale " << sale;
  }
  EXPECT_EQ(manager->OpenCards(), limit);
}

// The developer's key that makes a card: with the tools at hand only (a debug build, or the
// inspector open).
TEST_F(ContractTest, TheCardKeyWorksOnlyWithTheDevelopersToolsAtHand) {
  engine::InputInjector input;
  // Press and release each get a step of their own, so the second use is seen as a new press.
  auto press = [&] {
    input.PressKey(engine::KeyCode::V);
    world.Step();
    input.ReleaseKey(engine::KeyCode::V);
    world.Step();
  };
  [[maybe_unused]] const int before = manager->OpenCards();  // read only in a release build
  engine::debug::SetInspectorOpen(false);
  press();
#ifdef NDEBUG
  EXPECT_EQ(manager->OpenCards(), before) << "a player's key press makes nothing";
#endif
  engine::debug::SetInspectorOpen(true);
  // Counted afresh, because in a debug build the first press may already have made a card.
  const int now = manager->OpenCards();
  press();
  // The flag is global and would otherwise stay open for the tests that follow.
  engine::debug::SetInspectorOpen(false);
  EXPECT_EQ(manager->OpenCards(), now + 1);
}

TEST_F(ContractTest, TheFirstDeliveryOfADesignersCardOpensThreeNewCards) {
  Paper(20);
  std::vector<Contract*> cards = manager->spawnParent->GetComponentsInChildren<Contract>(true);
  ASSERT_EQ(cards.size(), 2u);
  Contract* first = cards[0];
  // Confirms that the first card wants paper, the only material put in storage.
  ASSERT_EQ(first->inventoryItem->InventoryItemType, InventoryItemType::Paper);
  first->GetContract();
  ASSERT_TRUE(first->Deliver());
  world.RunFor(3.1f);
  // Two cards at the start, less the delivered one, plus three new ones. Those three used
  // templates 0, 1 and 2, so the index stands at 3.
  EXPECT_EQ(manager->spawnParent->GetComponentsInChildren<Contract>(true).size(), 4u);
  EXPECT_EQ(manager->currentContractIndex, 3);
}

}  // namespace
