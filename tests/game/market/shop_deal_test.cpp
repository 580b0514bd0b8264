/*
 * Follows a deal card through its life: generated contents and price, purchase through the bargain
 * panel, a half-hour cool-down after the player returns, and a skip paid with energy. Most tests
 * click real buttons by UI path, then read the card, the wallet and the saved setting. The
 * screen's visibility drives much of it, since a card counts down while shown, takes off hidden
 * time when shown again and applies a saved lock at its first showing. Tests therefore need Load
 * first, then Show, with simulated time run in between. A derived fixture plants a saved time
 * before Load to imitate a restart.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_query.h"
#include "game/data/data_files.h"
#include "game/data/item_catalog.h"
#include "game/data/tuning.h"
#include "game/flow/game_manager.h"
#include "game/flow/player_return_checker.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"
#include "game/market/bargain.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_manager.h"
#include "game/scenes/bargain_panel.h"
#include "game/scenes/game_items.h"
#include "game/scenes/laptop_screen.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::UiQuery;
using Quillmoor::Deal;
using Quillmoor::InventoryItem;
using Quillmoor::ShopDeal;
using Quillmoor::ShopManager;
using testing_support::TestWorld;

namespace {

// Common prefix of the cards' UI paths; CardPath adds the card's own name.
const std::string kDeals = "LaptopScreen/Desktop/Window/Pages/Deals/Cards/";

// Hours are not wrapped at a day, so 360000 / 3600 gives "100:00:00", and a negative time reads as
// zero. The pair 1799 and 1800 checks the carry from seconds into minutes.
TEST(ShopDealFormat, CountdownText) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"},    {59, "00:00:59"},    {1799, "00:29:59"},    {1800, "00:30:00"},
               {3600, "01:00:00"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(ShopDeal::FormatTime(c.seconds), c.text) << c.seconds;
}

// The laptop screen's three real cards, the bargain panel on a "HUD" canvas, the wallet, the
// registry, a game manager to take the deal and the return checker.
class ShopDealTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetInstances(); }
  void TearDown() override { ResetInstances(); }
  // The instances are static and would otherwise carry over from one test to the next, so this
  // runs both before and after each test.
  static void ResetInstances() {
    Tessary::CurrencyManager::instance.Reset();
    UIManager::instance.Reset();
    ShopManager::instance.Reset();
    Quillmoor::GameManager::instance.Reset();
    PlayerReturnChecker::instance.Reset();
    WarningSpawner::instance.Reset();
    AudioManager::instance.Reset();
  }

  // Kept out of SetUp because tests choose their own balances, and because the restart tests must
  // write a saved time before the cards are created.
  void Load(float cash, float energy) {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* hud = game_test::MakeCanvas(s);
      hud->SetName("HUD");
      audio = game_test::MakeAudio(s, {SoundName::Expense, SoundName::ButtonTap});
      wallet = s.CreateObject("Wallet")->AddComponent<Tessary::CurrencyManager>();
      wallet->currencies = {Tessary::Currency("Cash", cash), Tessary::Currency("Energy", energy)};
      bargain = game::BuildBargainPanel(s, hud);
      auto* registry = s.CreateObject("UIManager")->AddComponent<UIManager>();
      registry->bargain = &bargain->Owner();
      gm = s.CreateObject("GameManager")->AddComponent<Quillmoor::GameManager>();
      returns = s.CreateObject("PlayerReturnChecker")->AddComponent<PlayerReturnChecker>();
      shop = game::BuildLaptopScreen(s, nullptr);
    });
    world.Step();  // start-up: the cards are generated
  }
  // Runs one frame after switching the canvas, so what happens on enabling and what the first
  // update does are both visible to the caller.
  void Show(bool shown) {
    shop.canvas->SetActive(shown);
    world.Step();
  }
  ShopDeal* Card(int i) { return shop.cards[static_cast<size_t>(i)]; }
  // Cards are indexed from zero but named from one, so index 1 is "Deal2".
  std::string CardPath(int i) { return kDeals + "Deal" + std::to_string(i + 1) + "/"; }
  // Asks about the whole parent chain, so anything on the laptop reads as not shown while the
  // screen is hidden. A null reference counts as not shown too.
  bool Shown(engine::Ref<engine::SceneObject> o) { return o && o->ActiveInHierarchy(); }
  // Looks at the cover's own flag instead, so it gives an answer even while the screen is hidden.
  bool CoverShown(int i) { return Card(i)->notAvailableImage->Owner().ActiveSelf(); }
  // Buy button, then the bargain's confirm at its opening price (85 %, 20 energy).
  void BuyAtOpeningPrice(int i) {
    // A failed ASSERT leaves this helper, not the calling test, which then goes on and fails at
    // its own checks.
    ASSERT_TRUE(UiQuery::Click(CardPath(i) + "Buy"));
    ASSERT_TRUE(UiQuery::Click("HUD/BargainPanel/Confirm"));
  }
  float Cash() { return wallet->TotalCurrencyFor("Cash"); }
  float Energy() { return wallet->TotalCurrencyFor("Energy"); }
  // The fallback "absent" keeps a time that was never written apart from a saved "0".
  std::string Saved(int i) { return engine::Settings::Current().GetString(Card(i)->SaveKey(), "absent"); }

  TestWorld world;
  AudioManager* audio = nullptr;
  Tessary::CurrencyManager* wallet = nullptr;
  Bargain* bargain = nullptr;
  Quillmoor::GameManager* gm = nullptr;
  PlayerReturnChecker* returns = nullptr;
  game::LaptopShop shop;
};

TEST_F(ShopDealTest, CardsShowTheirContentsWeightAndPrice) {
  // The balances play no part here; the test reads the cards as generated.
  Load(500.f, 60.f);
  Show(true);
  ASSERT_EQ(shop.cards.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ShopDeal* c = Card(i);
    EXPECT_EQ(c->dealName, "Deal" + std::to_string(i + 1));
    EXPECT_GE(c->deal.totalWeight, 40.f);
    EXPECT_LE(c->deal.totalWeight, 60.f);
    EXPECT_EQ(c->weightText->GetText(), "Estimated weight is <color=#FFE400>" +
                                            engine::FormatFixed(c->deal.totalWeight, 1) + " kg </color>");
    // The bar is cumulative: paper, then paper + plastic, ... and wood always full.
    const float p = c->deal.PaperPercentage(), l = c->deal.PlasticPercentage(), m = c->deal.MetalPercentage();
    EXPECT_FLOAT_EQ(c->paperFillImage->fillAmount, p);
    EXPECT_FLOAT_EQ(c->plasticFillImage->fillAmount, p + l);
    EXPECT_FLOAT_EQ(c->metalFillImage->fillAmount, p + l + m);
    EXPECT_FLOAT_EQ(c->woodFillImage->fillAmount, 1.f);
    // Read by path rather than through the card's field, which also checks that the label sits
    // where the legend expects it.
    EXPECT_EQ(UiQuery::TextOf(CardPath(i) + "Legend/Paper/Label"),
              "Paper: " + std::to_string(engine::RoundHalfEven(p * 100.0)) + "%");
    EXPECT_EQ(c->priceText->GetText(), "$" + engine::FormatFloat(c->price));
    EXPECT_GT(c->price, 0.f);
    EXPECT_EQ(UiQuery::TextOf(CardPath(i) + "Lock/Unlock/Price"), "15");
    EXPECT_FALSE(Shown(c->timerLockPanel));
  }
}

TEST_F(ShopDealTest, HalfAPercentGoesToTheEvenNeighbour) {
  Load(500.f, 60.f);
  ShopDeal* c = Card(0);
  c->deal.totalWeight = 8.f;
  c->deal.paperWeight = 1.f;     // 12.5 % -> 12
  c->deal.plasticWeight = 1.1f;  // 13.75 % -> 14
  c->deal.metalWeight = 2.f;     // 25 %
  c->deal.woodWeight = 3.9f;     // 48.75 % -> 49
  // The weights were written by hand, so the labels and bars are stale until this recomputes them.
  c->SetPercentages();
  EXPECT_EQ(c->paperPercentageText->GetText(), "Paper: 12%");
  EXPECT_EQ(c->plasticPercentageText->GetText(), "Plastic: 14%");
  EXPECT_EQ(c->metalPercentageText->GetText(), "Metal: 25%");
  EXPECT_EQ(c->woodPercentageText->GetText(), "Wood: 49%");
  // The bar follows the rounded share, so 1 / 8 fills 0.12 and not 0.125, and the bar agrees with
  // its label.
  EXPECT_FLOAT_EQ(c->paperFillImage->fillAmount, 0.12f);
}

TEST_F(ShopDealTest, PriceIsTheRetailWorthInItsPlainTextForm) {
  Load(500.f, 60.f);
  ShopDeal* c = Card(0);
  // A local item is enough because the card's pointer is moved to a catalog item before the price
  // sweep.
  InventoryItem cheap;
  cheap.retailPrice = 2.5f;
  c->paperInventoryItem = &cheap;
  // A fresh deal has no items of the other materials, so the price is paper alone: 23 x 2.5 =
  // 57.5, written without a trailing zero.
  c->deal = Deal();
  c->deal.totalPapers = 23;
  c->SetPrice();
  EXPECT_EQ(c->priceText->GetText(), "$57.5");

  // With the shipped prices every whole-cent total reads as written (no "$80.60001").
  const game::ItemCatalog* items = &game::GameItemCatalog();
  ASSERT_NE(items, nullptr);
  c->paperInventoryItem = &items->Get(Quillmoor::InventoryItemType::Paper);
  int mismatches = 0;
  // The steps of 3, 4, 5 and 7 give 14 x 11 x 7 x 5 = 5390 combinations, enough to catch sums
  // whose float form picks up stray digits.
  for (int papers = 0; papers <= 40; papers += 3)
    for (int plastics = 0; plastics <= 40; plastics += 4)
      for (int metals = 0; metals <= 30; metals += 5)
        for (int woods = 0; woods <= 30; woods += 7) {
          c->deal.totalPapers = papers;
          c->deal.totalPlastics = plastics;
          c->deal.totalMetals = metals;
          c->deal.totalWoods = woods;
          c->SetPrice();
          // The expected text is built from whole cents, which cannot drift as a float sum can.
          // The factors are the catalog's retail prices in cents and must change along with them.
          // For 3 paper and 7 wood: 240 + 700 = 940, so "$9.4".
          const int cents = 80 * papers + 120 * plastics + 200 * metals + 100 * woods;
          std::string expected = "$" + std::to_string(cents / 100);
          if (cents % 100) {
            // Padding keeps a leading zero, so 5 cents would give "05" and not "5". At most one
            // trailing zero can need removing, because a remainder of 0 never gets here.
            std::string fraction = engine::FormatPadded(cents % 100, 2);
            if (fraction.back() == '0') fraction.pop_back();
            expected += "." + fraction;
          }
          // The counter moves only on a mismatch, and the first four are printed, so a broken
          // format doesn't flood the output with thousands of lines.
          if (c->priceText->GetText() != expected && ++mismatches < 5)
            ADD_FAILURE() << c->priceText->GetText() << " for " << expected;
        }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(ShopDealTest, AMaterialLighterThanOneItemHasNoItemsButShowsItsShare) {
  Load(500.f, 60.f);
  ShopDeal* c = Card(0);
  // Works on a copy, leaving the shared catalog item as it is.
  InventoryItem heavyMetal = *c->metalInventoryItem;
  // One item now outweighs the whole 40 kg deal, so the metal in it can't make up a single unit.
  heavyMetal.weight = 100.f;
  c->metalInventoryItem = &heavyMetal;
  c->GenerateDeal(40.f, ItemName::Any);
  EXPECT_EQ(c->deal.totalMetals, 0);
  // The material keeps its weight although it has no items: a share of at least 0.18 of 40 kg is
  // 7.2 kg, which is why the bound is 7.
  EXPECT_GT(c->deal.metalWeight, 7.f);
  EXPECT_GE(c->deal.MetalPercentage(), 0.18f);
  EXPECT_EQ(c->metalPercentageText->GetText(),
            "Metal: " + std::to_string(engine::RoundHalfEven(c->deal.MetalPercentage() * 100.0)) + "%");
  EXPECT_NE(c->metalPercentageText->GetText(), "Metal: 0%");
}

TEST_F(ShopDealTest, BuyingAtTheBargainedPriceTakesTheCashAndHandsTheDealOver) {
  Load(500.f, 60.f);
  Show(true);
  // Read before the purchase, because confirming overwrites the card's price with the bargained
  // one.
  const float list = Card(1)->price;
  ASSERT_TRUE(UiQuery::Click(CardPath(1) + "Buy"));
  EXPECT_TRUE(bargain->Owner().ActiveSelf());
  // With the panel just opened the deal value is still the list price, although the slider already
  // stands at 85 % of it.
  EXPECT_FLOAT_EQ(bargain->GetDealValue(), list);
  EXPECT_FALSE(bargain->isSelling);
  ASSERT_TRUE(UiQuery::Click("HUD/BargainPanel/Confirm"));

  const float paid = bargain->bargainSlider->Value();
  EXPECT_FLOAT_EQ(paid, list * 0.85f);
  EXPECT_FLOAT_EQ(Card(1)->price, paid);
  EXPECT_FLOAT_EQ(Cash(), 500.f - paid);
  // The bargain costs 20 energy: 60 - 20.
  EXPECT_FLOAT_EQ(Energy(), 40.f);
  EXPECT_TRUE(world.Log().Contains("<color=yellow>CUTTING" + engine::FormatFloat(paid) + "</color>"));
  world.Step();  // sounds start on the next frame
  EXPECT_TRUE(game_test::SourceOf(audio, SoundName::Expense)->IsPlaying());
  EXPECT_TRUE(Shown(Card(1)->acceptedText));
  EXPECT_FALSE(Card(1)->buyButton->interactable);
  EXPECT_TRUE(gm->HaveDeal());
  // One deal at a time: the others are covered.
  EXPECT_FALSE(CoverShown(1));
  EXPECT_TRUE(CoverShown(0));
  EXPECT_TRUE(CoverShown(2));
  EXPECT_FALSE(Card(0)->isDealEnable);
  EXPECT_FALSE(UiQuery::Click(CardPath(0) + "Buy"));  // the cover takes the press

  // Reopening the screen before the trip keeps the card marked bought.
  Show(false);
  Show(true);
  world.RunFor(0.2f);
  EXPECT_TRUE(Shown(Card(1)->acceptedText));
  EXPECT_FALSE(Card(1)->buyButton->interactable);
}

TEST_F(ShopDealTest, TooLittleCashKeepsTheLoweredPriceAndTheEnergyIsGone) {
  // Ten cash is meant to be below 85 % of any generated price, while 30 energy covers the
  // bargain's 20.
  Load(10.f, 30.f);
  Show(true);
  // Needed for the comparisons below, since the card's price drops even though the purchase fails.
  const float list = Card(0)->price;
  BuyAtOpeningPrice(0);
  EXPECT_FLOAT_EQ(Card(0)->price, list * 0.85f);
  EXPECT_FLOAT_EQ(Cash(), 10.f);
  EXPECT_FLOAT_EQ(Energy(), 10.f);  // the bargain's 20 are not returned
  EXPECT_FALSE(Shown(Card(0)->acceptedText));
  EXPECT_TRUE(Card(0)->buyButton->interactable);
  EXPECT_FALSE(gm->HaveDeal());
  EXPECT_FALSE(CoverShown(1));
  EXPECT_FALSE(world.Log().ContainsSubstring("CUTTING"));
  // The next bargain starts from the lowered price.
  ASSERT_TRUE(UiQuery::Click(CardPath(0) + "Buy"));
  // The slider's top is the card's current price, so a card listed at 100 would now bargain from
  // 85 down.
  EXPECT_FLOAT_EQ(bargain->bargainSlider->maxValue, list * 0.85f);
}

TEST_F(ShopDealTest, ComingBackStartsTheBoughtCardsHalfHour) {
  Load(500.f, 60.f);
  Show(true);
  BuyAtOpeningPrice(0);
  Show(false);  // off to the client site
  // These seconds must not shorten the lock, which starts at the return and not at the purchase.
  world.RunFor(5.f);
  // Runs while the screen is hidden: it writes the full 30 x 60 = 1800 seconds for the bought card
  // and uncovers the others.
  shop.manager->OnReturnFromCleaning();
  EXPECT_EQ(Saved(0), "1800");
  EXPECT_TRUE(Card(1)->isDealEnable);
  EXPECT_FALSE(CoverShown(1));
  EXPECT_FALSE(CoverShown(2));
  EXPECT_EQ(Saved(1), "0");  // only the bought card rests

  Show(true);
  EXPECT_TRUE(Shown(Card(0)->timerLockPanel));
  EXPECT_TRUE(Card(0)->isTimerRunning);
  // One second is already gone because Show runs a frame and the first tick comes with it: 1799 s
  // is 29:59.
  EXPECT_EQ(UiQuery::TextOf(CardPath(0) + "Lock/Timer"), "00:29:59");
  // The extra 0.05 s keeps the second tick from falling right on the last frame; two ticks lead
  // from 29:59 to 29:57.
  world.RunFor(2.05f);
  EXPECT_EQ(UiQuery::TextOf(CardPath(0) + "Lock/Timer"), "00:29:57");
  EXPECT_FALSE(UiQuery::Click(CardPath(0) + "Buy"));  // under the lock
  EXPECT_FALSE(Card(1)->isTimerRunning);
}

TEST_F(ShopDealTest, SkippingWithExactlyTheEnergyPriceReoffersTheCard) {
  Load(500.f, 35.f);
  Show(true);
  BuyAtOpeningPrice(0);  // 20 energy: 15 left, the unlock price
  // Checked first, since the test is about the boundary: energy equal to the price must be enough.
  ASSERT_FLOAT_EQ(Energy(), game::ShippedTuning().dealUnlockEnergy);
  Show(false);
  shop.manager->OnReturnFromCleaning();
  Show(true);
  ASSERT_TRUE(Card(0)->isTimerRunning);
  // Paying takes the last 15 energy, clears the lock and saves "0" straight away, so a restart
  // would not bring the cool-down back.
  ASSERT_TRUE(UiQuery::Click(CardPath(0) + "Lock/Unlock"));
  EXPECT_FLOAT_EQ(Energy(), 0.f);
  EXPECT_EQ(Card(0)->remainingUnlockTime, 0);
  EXPECT_EQ(Saved(0), "0");
  EXPECT_FALSE(Shown(Card(0)->timerLockPanel));
  EXPECT_FALSE(Shown(Card(0)->acceptedText));
  EXPECT_TRUE(Card(0)->buyButton->interactable);
  EXPECT_EQ(Card(0)->priceText->GetText(), "$" + engine::FormatFloat(Card(0)->price));
  // Too little energy for the next skip changes nothing.
  Card(1)->SetDealTimer(600);
  // Hiding and showing again makes the card take up the time that was just set.
  Show(false);
  Show(true);
  ASSERT_TRUE(Card(1)->isTimerRunning);
  // The click succeeds because the button is there to take it; it is the payment that fails, with
  // 0 energy left.
  EXPECT_TRUE(UiQuery::Click(CardPath(1) + "Lock/Unlock"));
  EXPECT_TRUE(Card(1)->isTimerRunning);
  // Leaves room for the frames that ran since 600 was set, while a skip would have left 0.
  EXPECT_GT(Card(1)->remainingUnlockTime, 590);
}

TEST_F(ShopDealTest, ALockedCardIsLeftAloneByAPurchaseAndByTheReturn) {
  Load(500.f, 60.f);
  // Set before the first showing, so the card opens locked.
  Card(2)->SetDealTimer(600);
  Show(true);
  ASSERT_TRUE(Card(2)->isTimerRunning);
  world.RunFor(3.f);
  // A purchase covers the cards that are free to buy. Card 2 is unavailable through its own lock
  // and keeps its timer panel instead, so card 1 gets the cover.
  BuyAtOpeningPrice(0);
  EXPECT_FALSE(CoverShown(2));
  EXPECT_TRUE(Card(2)->isDealEnable);
  EXPECT_TRUE(Shown(Card(2)->timerLockPanel));
  EXPECT_TRUE(CoverShown(1));

  Show(false);
  // Taken while hidden, so the exact comparison below shows that the return neither restarts this
  // lock at 1800 nor takes time off it.
  const int64_t before = Card(2)->remainingUnlockTime;
  EXPECT_LT(before, 600);
  shop.manager->OnReturnFromCleaning();
  EXPECT_EQ(Card(2)->remainingUnlockTime, before);
  EXPECT_EQ(Saved(2), std::to_string(before));
  EXPECT_EQ(Saved(0), "1800");
  EXPECT_FALSE(CoverShown(1));
}

TEST_F(ShopDealTest, TimeHiddenIsTakenOffAndTheLockEndsByItself) {
  Load(500.f, 60.f);
  Card(0)->SetDealTimer(10);
  Show(true);
  world.RunFor(2.f);
  Show(false);
  world.RunFor(5.f);  // hidden: the countdown stands, the time is taken off when shown
  Show(true);
  world.RunFor(0.15f);
  // About 10 - 2 - 5 = 3 seconds are left; the range down to 1 allows for where the ticks fall.
  EXPECT_LE(Card(0)->remainingUnlockTime, 3);
  EXPECT_GE(Card(0)->remainingUnlockTime, 1);
  // Longer than the 3 seconds that can remain, so the lock runs out on screen without any click.
  world.RunFor(4.f);
  EXPECT_FALSE(Card(0)->isTimerRunning);
  EXPECT_FALSE(Shown(Card(0)->timerLockPanel));
}

// Imitates a new run of the game: the first card has a saved cool-down and the player was away for
// a given number of seconds.
class ShopDealRestartTest : public ShopDealTest {
 protected:
  void StartWith(const std::string& saved, int64_t away, float energy = 60.f) {
    // Has to come before Load, which creates the cards. The key must match the first card's
    // SaveKey.
    engine::Settings::Current().SetString("Deal1_RemainingTime", saved);
    Load(500.f, energy);
    // The return checker exists only after Load, which has already run a frame, so the cards have
    // to read this value later, at their first showing or on quitting.
    returns->playerReturnsAfter = away;
  }
};

TEST_F(ShopDealRestartTest, ACoolDownShorterThanTheTimeAwayIsOver) {
  // 1800 - 2000 is negative, so the time left is held at 0 and the card opens unlocked.
  StartWith("1800", 2000);
  Show(true);
  world.RunFor(0.3f);
  EXPECT_EQ(Card(0)->remainingUnlockTime, 0);
  EXPECT_FALSE(Card(0)->isTimerRunning);
  EXPECT_FALSE(Shown(Card(0)->timerLockPanel));
  EXPECT_TRUE(Card(0)->initialTimerLoaded);
  Show(false);
  EXPECT_EQ(Saved(0), "0");
}

TEST_F(ShopDealRestartTest, ACoolDownLeftLocksTheCardOnTheFirstShowing) {
  StartWith("1800", 100);
  Show(true);
  world.RunFor(0.15f);
  EXPECT_TRUE(Card(0)->isTimerRunning);
  EXPECT_TRUE(Shown(Card(0)->timerLockPanel));
  // 1800 - 100 = 1700 s, or 28:20, less the first tick.
  EXPECT_EQ(UiQuery::TextOf(CardPath(0) + "Lock/Timer"), "00:28:19");
  EXPECT_FALSE(Card(1)->isTimerRunning);
}

// After a restart the cool-down carried over holds from the frame the screen first shows the
// card: a buy click then opens nothing and costs nothing, while the other cards sell. (Too
// little energy to skip the lock, whose button sits where the buy button is.)
TEST_F(ShopDealRestartTest, ACoolDownLeftRefusesABuyOnTheFirstFrameShown) {
  // One energy short of the unlock price, so a click landing on the skip button can't lift the
  // lock.
  StartWith("1800", 100, game::ShippedTuning().dealUnlockEnergy - 1.f);
  const float cash = Cash();
  // Show is avoided here because it would run a frame; the lock must hold as soon as the canvas is
  // enabled.
  shop.canvas->SetActive(true);
  EXPECT_TRUE(Card(0)->isTimerRunning);
  EXPECT_TRUE(Shown(Card(0)->timerLockPanel));
  EXPECT_FALSE(UiQuery::Click(CardPath(0) + "Buy"));
  world.Step();
  EXPECT_TRUE(Card(0)->isTimerRunning);
  EXPECT_FALSE(UiQuery::Click(CardPath(0) + "Buy"));
  EXPECT_FALSE(bargain->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(Cash(), cash);
  EXPECT_EQ(UiQuery::TextOf(CardPath(0) + "Lock/Timer"), "00:28:19");
  // The lock belongs to one card; its neighbour still opens the bargain.
  EXPECT_TRUE(UiQuery::Click(CardPath(1) + "Buy"));
}

TEST_F(ShopDealRestartTest, QuittingBeforeTheShopIsOpenedKeepsTheCoolDown) {
  StartWith("1800", 100);
  // The screen was never shown, so quitting itself must take the time away off the saved time:
  // 1800 - 100 = 1700. Saving 1800 again would forget the 100 seconds.
  world.Engine().SendApplicationQuit();
  EXPECT_EQ(Saved(0), "1700");  // the time away counted, the rest kept for the next run
  EXPECT_EQ(Saved(1), "0");
}

TEST_F(ShopDealTest, QuittingWithTheShopHiddenCountsTheHiddenTime) {
  Load(500.f, 60.f);
  Card(0)->SetDealTimer(600);
  Show(true);
  world.RunFor(1.5f);
  Show(false);
  // The countdown stands still while hidden, so this is the base from which the 30 hidden seconds
  // are taken at quitting.
  const int64_t atHide = Card(0)->remainingUnlockTime;
  world.RunFor(30.f);
  world.Engine().SendApplicationQuit();
  // Throws on "absent", so the test also fails if quitting saved nothing.
  const int64_t saved = std::stoll(Saved(0));
  // Thirty seconds, give or take one for rounding to whole seconds.
  EXPECT_LE(saved, atHide - 29);
  EXPECT_GE(saved, atHide - 31);
}

TEST_F(ShopDealRestartTest, AnUnreadableSavedTimeCountsAsNone) {
  // A lenient parser would read the leading 12 and lock the card for longer than the 0.3 s run
  // below. With no time away, nothing else could bring it down to 0.
  StartWith("12abc", 0);
  Show(true);
  world.RunFor(0.3f);
  EXPECT_EQ(Card(0)->remainingUnlockTime, 0);
  EXPECT_FALSE(Card(0)->isTimerRunning);
}

}  // namespace
