/*
 * Covers haggling over a price, first as the plain function that turns a price and an offer into
 * an energy cost, then through the panel with its slider. Load builds the panel, a wallet and the
 * warning layer; Open shows the panel and hands it a price and an action. Tests then move the
 * slider and confirm or close. Confirming spends the energy, runs the action and hides the panel,
 * while too little energy leaves the bargain open with a warning.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"
#include "game/market/bargain.h"
#include "game/scenes/bargain_panel.h"
#include "game/scenes/guidance_hud.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

TEST(BargainEnergy, StepsForBuyingAndSelling) {
  struct Case {
    float price, value;
    bool selling;
    float energy;
  };
  // Buying costs 10 more for each tenth below the price, and the lower edge belongs to the cheaper
  // step: 80 costs 20 but 79.9 costs 30. Selling is free up to 109.9, then 10 from 110 and 20 from
  // 120 to 130. Offers outside the slider's range, such as 140 or 95, cost 30. A zero price costs
  // nothing either way.
  const Case cases[] = {
      {100.f, 70.f, false, 30.f}, {100.f, 79.9f, false, 30.f}, {100.f, 80.f, false, 20.f},
      {100.f, 85.f, false, 20.f}, {100.f, 90.f, false, 10.f},  {100.f, 99.9f, false, 10.f},
      {100.f, 100.f, false, 0.f}, {100.f, 100.f, true, 0.f},   {100.f, 109.9f, true, 0.f},
      {100.f, 110.f, true, 10.f}, {100.f, 115.f, true, 10.f},  {100.f, 120.f, true, 20.f},
      {100.f, 125.f, true, 20.f}, {100.f, 130.f, true, 20.f},  {100.f, 140.f, true, 30.f},
      {100.f, 95.f, true, 30.f},  {0.f, 0.f, false, 0.f},      {0.f, 0.f, true, 0.f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Bargain::EnergyCost(c.price, c.value, c.selling), c.energy)
        << c.price << " " << c.value << (c.selling ? " selling" : " buying");
}

TEST(BargainEnergy, TheBestSellingPriceAlwaysCostsTwenty) {
  // p + p * 0.3 reads back a hair above 0.3 for many prices ($7 is one).
  for (int cents = 1; cents <= 100000; cents += 7) {
    // Covers prices from $0.01 to just under $1000. Without tolerance at the top edge, a ratio a
    // hair over 0.3 would fall into the 30 step, as 140 does above.
    const float p = static_cast<float>(cents) / 100.f;
    ASSERT_EQ(Bargain::EnergyCost(p, p + p * 0.3f, true), 20.f) << p;
  }
}

class BargainTest : public ::testing::Test {
 protected:
  // Both instances are shared between tests, so a wallet or spawner from an earlier world must not
  // be found in this one.
  void SetUp() override {
    Tessary::CurrencyManager::instance.Reset();
    WarningSpawner::instance.Reset();
  }
  void TearDown() override {
    Tessary::CurrencyManager::instance.Reset();
    WarningSpawner::instance.Reset();
  }
  void Load(float energy) {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      // The name matters: the clicks below look the buttons up by the path HUD/BargainPanel/...
      canvas->SetName("HUD");
      wallet = s.CreateObject("Wallet")->AddComponent<Tessary::CurrencyManager>();
      wallet->currencies = {Tessary::Currency("Cash", 500.f), Tessary::Currency("Energy", energy)};
      bargain = game::BuildBargainPanel(s, canvas);
      game::BuildWarningLayer(s, canvas);
    });
    world.Step();
  }
  // The panel starts hidden, so it is activated before the bargain is set. The action only counts
  // its runs.
  void Open(float price, bool selling) {
    bargain->Owner().SetActive(true);
    bargain->SetBargain(
        price, [this] { ++actions; }, selling);
  }
  engine::Slider& Slider() { return *bargain->bargainSlider; }
  std::string PriceText() { return bargain->newDealPriceText->GetText(); }
  std::string EnergyText() { return bargain->energyConsumptionText->GetText(); }
  float Energy() { return wallet->TotalCurrencyFor("Energy"); }
  bool WarningShown(const std::string& text) {
    // The panel's own Status line shows the same message, so it is skipped; a match then comes
    // from the warning layer.
    for (auto* o : world.Scene().Objects())
      if (auto* t = o->GetComponent<engine::Text>(); t && o->Name() != "Status" && t->GetText() == text)
        return true;
    return false;
  }

  TestWorld world;
  Tessary::CurrencyManager* wallet = nullptr;
  Bargain* bargain = nullptr;
  int actions = 0;
};

TEST_F(BargainTest, BuyingRunsFromSeventyToTheListPrice) {
  Load(30.f);
  EXPECT_FALSE(bargain->Owner().ActiveSelf());
  Open(100.f, false);
  EXPECT_FLOAT_EQ(Slider().minValue, 70.f);
  EXPECT_FLOAT_EQ(Slider().maxValue, 100.f);
  // The slider starts in the middle, (70 + 100) / 2 = 85. GetDealValue still returns the list
  // price and not the offer.
  EXPECT_FLOAT_EQ(bargain->CalculateNewPrice(), 85.f);
  EXPECT_FLOAT_EQ(bargain->GetDealValue(), 100.f);
  EXPECT_EQ(PriceText(), "$85.0");
  EXPECT_EQ(EnergyText(), "20");
  // Sprite 0 is the buying button and sprite 1 the selling one.
  EXPECT_EQ(bargain->buySellBtnImage->sprite, bargain->buySellBtnSprties[0]);
  Slider().SetValue(90.f);
  EXPECT_EQ(PriceText(), "$90.0");
  EXPECT_EQ(EnergyText(), "10");
  Slider().SetValue(100.f);
  EXPECT_EQ(EnergyText(), "0");
  Slider().SetValue(70.f);
  EXPECT_EQ(EnergyText(), "30");
}

TEST_F(BargainTest, SellingRunsFromWorthToThirtyPercentMore) {
  Load(30.f);
  Open(100.f, true);
  EXPECT_FLOAT_EQ(Slider().minValue, 100.f);
  EXPECT_FLOAT_EQ(Slider().maxValue, 130.f);
  // Again the middle, (100 + 130) / 2 = 115, which is 15 % over the price and so costs 10.
  EXPECT_FLOAT_EQ(bargain->CalculateNewPrice(), 115.f);
  EXPECT_EQ(PriceText(), "$115.0");
  EXPECT_EQ(EnergyText(), "10");
  EXPECT_EQ(bargain->buySellBtnImage->sprite, bargain->buySellBtnSprties[1]);
  Slider().SetValue(100.f);
  EXPECT_EQ(EnergyText(), "0");
  Slider().SetValue(125.f);
  EXPECT_EQ(EnergyText(), "20");
}

TEST_F(BargainTest, ConfirmPaysTheEnergyRunsTheActionAndCloses) {
  // Exactly the cost of the starting offer of 85: having just enough must be accepted and leaves
  // zero.
  Load(20.f);
  Open(100.f, false);
  EXPECT_TRUE(engine::UiQuery::Click("HUD/BargainPanel/Confirm"));
  EXPECT_EQ(actions, 1);
  EXPECT_FLOAT_EQ(Energy(), 0.f);
  EXPECT_FALSE(bargain->Owner().ActiveSelf());
  // A listener left behind would run again with the next bargain.
  EXPECT_EQ(bargain->OnBargainComplete.ListenerCount(), 0u);
}

TEST_F(BargainTest, TooLittleEnergyIsRefusedWithTheWarning) {
  Load(10.f);
  Open(100.f, false);  // 85: 20 energy
  bargain->SetDealValue();
  EXPECT_EQ(actions, 0);
  EXPECT_FLOAT_EQ(Energy(), 10.f);
  EXPECT_TRUE(bargain->Owner().ActiveSelf());
  EXPECT_EQ(bargain->status->GetText(), "You Don't Have Enough Energy");
  EXPECT_TRUE(WarningShown("You Don't Have Enough Energy"));
  // A cheaper step goes through, and the message goes away.
  Slider().SetValue(95.f);
  bargain->SetDealValue();
  EXPECT_EQ(actions, 1);
  EXPECT_FLOAT_EQ(Energy(), 0.f);
  EXPECT_EQ(bargain->status->GetText(), "");
}

TEST_F(BargainTest, ClosingDropsTheActionAndEachBargainRunsOnlyItsOwn) {
  Load(30.f);
  Open(100.f, false);
  EXPECT_TRUE(engine::UiQuery::Click("HUD/BargainPanel/Close"));
  EXPECT_FALSE(bargain->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(Energy(), 30.f);

  int other = 0;
  Open(100.f, true);
  // Set up again without closing in between: only the newest caller's action stays.
  bargain->SetBargain(
      100.f, [&] { ++other; }, true);
  // Selling at the plain price costs no energy, so the 30 loaded at the start must still be there.
  Slider().SetValue(100.f);
  bargain->SetDealValue();
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(other, 1);
  EXPECT_FLOAT_EQ(Energy(), 30.f);  // a free price costs nothing
}

TEST_F(BargainTest, ANewPriceAtTheSameSliderValueRefreshesTheLabels) {
  Load(30.f);
  Open(100.f, false);  // 85 at 20 energy
  bargain->Close();
  // Selling $73.91 starts at 85 too; the energy label must follow the new price.
  Open(85.f / 1.15f, true);
  EXPECT_EQ(PriceText(), "$85.0");
  EXPECT_EQ(EnergyText(), "10");
}

}  // namespace
