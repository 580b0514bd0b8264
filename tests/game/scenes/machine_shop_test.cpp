#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/market/buyable_item.h"
#include "game/market/delivery.h"
#include "game/market/shop_buy_item.h"
#include "game/market/selling_point.h"
#include "game/market/shop_buy_lock.h"
#include "game/processing/pressed_item_template.h"
#include "game/scenes/game_items.h"
#include "game/scenes/scenes.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

using engine::SceneObject;
using Quillmoor::BuyableItem;
using Quillmoor::ShopBuyItem;
using testing_support::TestWorld;

namespace {

const std::string kMachines = "LaptopScreen/Desktop/Window/Pages/Machines/";

// The gameplay scene with the machines page, the hall's shredders and the delivery panel.
// Loading it again is a restart: the store stays.
class MachineShopTest : public ::testing::Test {
 protected:
  MachineShopTest() { game_testing::ResetGameGlobals(); }
  ~MachineShopTest() override { game_testing::ResetGameGlobals(); }

  void Start() {
    game_testing::ResetGameGlobals();
    game::RegisterScenes(world.Engine().Scenes());
    world.Engine().Scenes().Load("Gameplay");
    world.Step();
  }
  SceneObject* Find(const std::string& path) { return world.Engine().Scenes().Find(path); }
  ShopBuyItem* Row(const std::string& machine) {
    SceneObject* o = Find(kMachines + machine);
    return o ? o->GetComponent<ShopBuyItem>() : nullptr;
  }
  SceneObject* Machine(const std::string& machine) { return Find("Warehouse/" + machine); }
  BuyableItem* Buyable(const std::string& machine) {
    SceneObject* o = Machine(machine);
    return o ? o->GetComponent<BuyableItem>() : nullptr;
  }
  Delivery* Panel() {
    SceneObject* o = UIManager::instance ? UIManager::instance->delivery.Get() : nullptr;
    return o ? o->GetComponent<Delivery>() : nullptr;
  }
  std::string Timer() { return Panel()->timerText->GetText(); }
  float Wallet(const char* name) { return Tessary::CurrencyManager::instance->TotalCurrencyFor(name); }
  engine::Settings& Store() { return engine::Settings::Current(); }

  TestWorld world;
};

TEST(DeliveryText, MinutesAndSecondsWithoutTheHours) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {{120, "02:00"}, {15, "00:15"}, {59, "00:59"}, {0, "00:00"}, {3600 + 65, "01:05"}, {3599, "59:59"}};
  for (const auto& c : cases) EXPECT_EQ(Delivery::FormatTime(c.seconds), c.text) << c.seconds;
}

// Each machine's buy button opens at its number of deals brought home; the lock shows on
// the closed ones. The prices rise from the tutorial's paper shredder.
TEST_F(MachineShopTest, BuyButtonsOpenAtTheirDealThresholds) {
  const char* machines[] = {"Shredder_Paper", "Shredder_Plastic", "Shredder_Metal", "Shredder_Wood"};
  const float prices[] = {50.f, 150.f, 200.f, 300.f};
  for (int deals : {0, 1, 2, 3}) {
    Store().SetInt("PurchasedDeal", deals);
    Start();
    for (int i = 0; i < 4; ++i) {
      ShopBuyItem* row = Row(machines[i]);
      ASSERT_NE(row, nullptr) << machines[i];
      EXPECT_FLOAT_EQ(row->price, prices[i]);
      EXPECT_EQ(row->button->interactable, i <= deals) << machines[i] << " with " << deals << " deals";
      auto* lock = row->GetComponent<Quillmoor::ShopBuyLock>();
      lock->LateUpdate();
      EXPECT_EQ(lock->lockPanel->ActiveSelf(), i > deals) << machines[i];
      EXPECT_FALSE(Machine(machines[i])->ActiveSelf()) << "nothing bought, nothing stands";
    }
  }
  EXPECT_LE(prices[0], 300.f - 0.85f * 100.f) << "affordable after the first deal";
}

// Bought: the cash goes, the flag is saved, the button is gone for good; the machine comes
// 15 s later (the tutorial's) while the panel counts down; a second purchase is impossible.
TEST_F(MachineShopTest, TheTutorialMachineIsBoughtOnceAndArrivesAfterFifteenSeconds) {
  Start();
  const float cash = Wallet("Cash");
  ShopBuyItem* row = Row("Shredder_Paper");
  row->BuyItem();
  EXPECT_FLOAT_EQ(Wallet("Cash"), cash - 50.f);
  EXPECT_EQ(Store().GetInt("Shredder_PaperBuyable"), 1);
  EXPECT_FALSE(row->button->Owner().ActiveSelf());
  EXPECT_TRUE(row->purchasedText->ActiveSelf());
  EXPECT_EQ(Quillmoor::GameManager::instance->shopItem.Get(), row);
  world.Step();
  EXPECT_TRUE(Panel()->Owner().ActiveSelf());
  EXPECT_EQ(Timer(), "00:15");
  EXPECT_FALSE(Machine("Shredder_Paper")->ActiveSelf());
  world.RunFor(10.5f);
  EXPECT_EQ(Timer(), "00:04");
  world.RunFor(4.7f);
  EXPECT_TRUE(Machine("Shredder_Paper")->ActiveSelf());
  EXPECT_FALSE(Panel()->Owner().ActiveSelf());
  EXPECT_FALSE(Store().HasKey("Shredder_PaperDeliveryTime"));
  row->isUnlocked = false;  // even a row that forgot: the saved flag refuses
  row->BuyItem();
  EXPECT_FLOAT_EQ(Wallet("Cash"), cash - 50.f);

  // A restart: the machine stands, its button stays hidden.
  Start();
  EXPECT_TRUE(Machine("Shredder_Paper")->ActiveSelf());
  Row("Shredder_Paper")->CheckUnlocked();
  EXPECT_FALSE(Row("Shredder_Paper")->button->Owner().ActiveSelf());
  EXPECT_FALSE(Panel()->Owner().ActiveSelf());
}

TEST_F(MachineShopTest, OtherMachinesTakeTwoMinutesAndTooLittleCashBuysNothing) {
  Store().SetInt("PurchasedDeal", 3);
  Start();
  Row("Shredder_Wood")->BuyItem();  // $300 of the new game's 300
  Row("Shredder_Plastic")->BuyItem();
  EXPECT_EQ(Store().GetInt("Shredder_PlasticBuyable"), 0) << "nothing left to pay with";
  EXPECT_FLOAT_EQ(Wallet("Cash"), 0.f);
  world.Step();
  EXPECT_EQ(Timer(), "02:00");
  world.RunFor(60.5f);
  EXPECT_EQ(Timer(), "00:59");
  EXPECT_FALSE(Machine("Shredder_Wood")->ActiveSelf());
  world.RunFor(59.7f);
  EXPECT_TRUE(Machine("Shredder_Wood")->ActiveSelf());
}

// Two machines on their way share the one panel: it counts down the one bought last, and
// when the other arrives first the panel stays up for the one still coming.
TEST_F(MachineShopTest, TheSharedPanelFollowsTheMachineStillOnItsWay) {
  Store().SetInt("PurchasedDeal", 1);
  Start();
  Row("Shredder_Plastic")->BuyItem();
  world.RunFor(1.f);
  Row("Shredder_Paper")->BuyItem();  // arrives in 15 s, the plastic one in 119
  world.RunFor(1.f);
  EXPECT_EQ(Timer(), "00:14");
  world.RunFor(15.f);
  EXPECT_TRUE(Machine("Shredder_Paper")->ActiveSelf());
  EXPECT_FALSE(Machine("Shredder_Plastic")->ActiveSelf());
  world.Step();
  EXPECT_TRUE(Panel()->Owner().ActiveSelf()) << "the plastic shredder is still on its way";
  EXPECT_NEAR(Buyable("Shredder_Plastic")->RemainingSeconds(), 103.f, 1.f);
  EXPECT_EQ(Timer().substr(0, 4), "01:4") << Timer();
  // The energy skip now brings the plastic one.
  Panel()->energyBtn->onClick.Invoke();
  EXPECT_TRUE(Machine("Shredder_Plastic")->ActiveSelf());
  EXPECT_FALSE(Panel()->Owner().ActiveSelf());
}

// The panel's energy button skips the wait for 6 energy, charged once (it was bound by the
// game manager and the panel both); with less than 6 nothing happens.
TEST_F(MachineShopTest, TheEnergySkipChargesSixOnceAndDelivers) {
  Start();
  Row("Shredder_Paper")->BuyItem();
  world.Step(3);  // the panel shown and started
  const float energy = Wallet("Energy");
  ASSERT_GE(energy, 6.f);
  Panel()->energyBtn->onClick.Invoke();
  EXPECT_FLOAT_EQ(Wallet("Energy"), energy - 6.f);
  EXPECT_TRUE(Machine("Shredder_Paper")->ActiveSelf());
  EXPECT_FALSE(Panel()->Owner().ActiveSelf());
  EXPECT_FALSE(Buyable("Shredder_Paper")->IsDelivering());
  world.RunFor(16.f);  // the countdown is over with the delivery
  EXPECT_TRUE(Machine("Shredder_Paper")->ActiveSelf());
  EXPECT_FALSE(world.Log().ContainsSubstring("Timer completed: Shredder_PaperDeliveryTime"));

  Store().SetInt("PurchasedDeal", 1);
  Start();
  Row("Shredder_Plastic")->BuyItem();
  world.Step();
  Tessary::CurrencyManager::instance->SubtractCurrencyValue("Energy", Wallet("Energy") - 5.f);
  Buyable("Shredder_Plastic")->DetectEnergy();
  EXPECT_FLOAT_EQ(Wallet("Energy"), 5.f);
  EXPECT_FALSE(Machine("Shredder_Plastic")->ActiveSelf());
  EXPECT_TRUE(Buyable("Shredder_Plastic")->IsDelivering());
}

// The reward skip asks for a rewarded advertisement for the shop placement and delivers
// only when the reward comes; a withheld reward leaves the countdown running.
TEST_F(MachineShopTest, TheRewardSkipDeliversOnlyOnTheReward) {
  for (bool rewarded : {false, true}) {
    Store().DeleteAll();
    Start();
    BuyableItem* machine = Buyable("Shredder_Paper");
    std::string asked;
    machine->rewardedAd = [&](std::function<void()> onReward, const std::string& placement) {
      asked = placement;
      if (rewarded) onReward();
    };
    Row("Shredder_Paper")->BuyItem();
    world.Step();
    Panel()->rewardBtn->onClick.Invoke();  // through the game manager, to the machine bought last
    EXPECT_EQ(asked, "ShopItem");
    EXPECT_EQ(Machine("Shredder_Paper")->ActiveSelf(), rewarded);
    EXPECT_EQ(machine->IsDelivering(), !rewarded);
    EXPECT_EQ(Panel()->Owner().ActiveSelf(), !rewarded);
  }
  // Without a fake, the game manager's request grants nothing yet.
  Store().DeleteAll();
  Start();
  Row("Shredder_Paper")->BuyItem();
  world.Step();
  Panel()->rewardBtn->onClick.Invoke();
  EXPECT_FALSE(Machine("Shredder_Paper")->ActiveSelf());
  EXPECT_TRUE(Buyable("Shredder_Paper")->IsDelivering());
}

// A restart during a delivery carries on with the seconds that were left: the machine is
// neither lost nor made to wait the whole time again.
TEST_F(MachineShopTest, ARestartDuringADeliveryCarriesOnTheCountdown) {
  Store().SetInt("PurchasedDeal", 1);
  Start();
  Row("Shredder_Plastic")->BuyItem();
  world.RunFor(50.5f);
  EXPECT_EQ(Timer(), "01:09");
  EXPECT_FLOAT_EQ(Store().GetFloat("Shredder_PlasticDeliveryTime"), 70.f) << "whole seconds, rounded up";
  Start();
  EXPECT_TRUE(world.Log().Contains("Resuming the delivery of Shredder_Plastic"));
  EXPECT_FALSE(Machine("Shredder_Plastic")->ActiveSelf());
  EXPECT_TRUE(Panel()->Owner().ActiveSelf());
  EXPECT_GT(Buyable("Shredder_Plastic")->RemainingSeconds(), 69.9f);
  EXPECT_LE(Buyable("Shredder_Plastic")->RemainingSeconds(), 70.f);
  EXPECT_TRUE(Timer() == "01:10" || Timer() == "01:09") << Timer();
  // The skips act on the resumed delivery as well.
  EXPECT_EQ(Quillmoor::GameManager::instance->shopItem.Get(), Row("Shredder_Plastic"));
  world.RunFor(69.5f);
  EXPECT_FALSE(Machine("Shredder_Plastic")->ActiveSelf());
  world.RunFor(1.f);
  EXPECT_TRUE(Machine("Shredder_Plastic")->ActiveSelf());
  EXPECT_FALSE(Store().HasKey("Shredder_PlasticDeliveryTime"));
  Start();
  EXPECT_TRUE(Machine("Shredder_Plastic")->ActiveSelf());
}

// The hall's selling point buys a bale dropped onto its pad at the bale's worth; the offer
// shows on the HUD and its button pays it.
TEST_F(MachineShopTest, TheSellingPadBuysWhatIsDroppedOnIt) {
  Start();
  SceneObject* pad = Find("Warehouse/StorageArea/SellingPoint");
  ASSERT_NE(pad, nullptr);
  auto* point = pad->GetComponent<SellingPoint>();
  ASSERT_NE(point, nullptr);
  EXPECT_FALSE(point->shopPanel->ActiveSelf());
  const float cash = Wallet("Cash");
  const Quillmoor::InventoryItem& bale = game::GameItem(Quillmoor::InventoryItemType::PressedPaper);
  engine::Ref<SceneObject> dropped = engine::Instantiate(game::PressedItemTemplate(&bale),
                                                         pad->node().Position() + engine::Vec3(0.f, 1.f, 0.f),
                                                         engine::QuatIdentity());
  world.RunFor(1.f);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(point->shopPanel->ActiveSelf());
  EXPECT_EQ(point->priceText->GetText(), "You sell this Item For " + engine::FormatFloat(bale.price) + "$.");
  point->sellButton->onClick.Invoke();
  EXPECT_FLOAT_EQ(Wallet("Cash"), cash + bale.price);
  EXPECT_FALSE(point->shopPanel->ActiveSelf());
}

}  // namespace
