/*
 * Runs the HUD's currency counters against a real wallet. Build makes a CurrencyManager and two
 * counters, a test changes the wallet, lets the world step, and then reads the counter's text, the
 * floating texts parented to it and its scale. A counter picks up a change when the world steps,
 * so checks on the display come after Step or RunFor. The wallet is reached through a shared
 * instance, which the fixture clears around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/items/currency_manager.h"
#include "game/items/show_currency.h"
#include "game/scenes/gameplay_scene.h"
#include "support/test_world.h"

using Tessary::Currency;
using Tessary::CurrencyManager;
using testing_support::TestWorld;

namespace {

// A wallet and the HUD's two counters.
class ShowCurrencyTest : public ::testing::Test {
 protected:
  // The instance outlives a single test, so it is cleared before as well as after; a wallet left
  // by another test would otherwise be found here.
  void SetUp() override { CurrencyManager::instance.Reset(); }
  void TearDown() override { CurrencyManager::instance.Reset(); }

  // Fills in the pointers below, which are null until then, so a test calls this before using any
  // helper.
  void Build(float cash, float energy) {
    world.Load([&](engine::Scene& s) {
      wallet = s.CreateObject("Wallet")->AddComponent<CurrencyManager>();
      wallet->currencies = {Currency("Cash", cash), Currency("Energy", energy)};
      engine::SceneObject* canvas = s.CreateObject("HUD");
      canvas->AddComponent<engine::Canvas>();
      cashCounter = game::MakeCurrencyCounter(s, canvas, "Cash", {30.f, -30.f}, false);
      energyCounter = game::MakeCurrencyCounter(s, canvas, "Energy", {400.f, -30.f}, true);
    });
  }
  std::string CashText() const { return cashCounter->currencyShowText->GetText(); }
  // The floating change texts under the cash counter.
  std::vector<std::string> Floating() const {
    std::vector<std::string> out;
    for (engine::Node* n : cashCounter->currencyShowText->node().Children()) {
      // A finished floating text can still be listed as a child while it waits to be destroyed; it
      // must not count as visible.
      if (n->Object()->IsDestroying()) continue;
      if (auto* t = n->Object()->GetComponent<engine::Text>()) out.push_back(t->GetText());
    }
    return out;
  }
  engine::Vec3 CounterScale() const { return cashCounter->currencyShowText->node().LocalScale(); }

  TestWorld world;
  CurrencyManager* wallet = nullptr;
  ShowCurrency* cashCounter = nullptr;
  ShowCurrency* energyCounter = nullptr;
};

TEST_F(ShowCurrencyTest, TheFirstTotalIsShownAtOnceWithDollarsForCashOnly) {
  Build(12.5f, 50.f);
  world.Step(1);
  EXPECT_EQ(CashText(), "$12.5");
  EXPECT_EQ(energyCounter->currencyShowText->GetText(), "50");
  EXPECT_TRUE(Floating().empty());
  EXPECT_FALSE(cashCounter->isFirstTime);
}

TEST_F(ShowCurrencyTest, AGainFloatsAGreenTextThenCountsUpToTheNewTotal) {
  Build(12.5f, 50.f);
  world.Step(1);
  wallet->PlusCurrencyValue("Cash", 0.5f);
  world.Step(1);
  // The floating text shows two decimals, while the counter itself shows at most one and drops a
  // trailing zero: +$0.50 against $12.5 and $13.
  ASSERT_EQ(Floating(), std::vector<std::string>{"<color=green>+$0.50</color>"});
  EXPECT_EQ(CashText(), "$12.5");  // the number waits for the floating text

  // Adds up to 1.8 s, the last 0.1 s being slack, by which time the text is gone and the count
  // from 12.5 to 13 is done. The scale is checked only after another 0.3 s, once no animation
  // runs.
  world.RunFor(1.f + 0.2f + 0.5f + 0.1f);
  EXPECT_EQ(CashText(), "$13");
  EXPECT_TRUE(Floating().empty());
  world.RunFor(0.3f);
  EXPECT_EQ(cashCounter->AnimationsRunning(), 0);
  EXPECT_NEAR(CounterScale().x, 1.f, 1e-4f);
  EXPECT_NEAR(CounterScale().y, 1.f, 1e-4f);
}

TEST_F(ShowCurrencyTest, ALossFloatsARedText) {
  Build(100.f, 50.f);
  world.Step(1);
  wallet->SubtractCurrencyValue("Cash", 50.f);
  world.Step(1);
  // A loss puts the minus after the dollar sign and prints a whole amount without decimals, unlike
  // the gain's fixed two.
  EXPECT_EQ(Floating(), std::vector<std::string>{"<color=red>$-50</color>"});
  world.RunFor(2.5f);
  EXPECT_EQ(CashText(), "$50");
}

TEST_F(ShowCurrencyTest, SeveralChangesInOneFrameShowAsOne) {
  Build(10.f, 50.f);
  world.Step(1);
  wallet->PlusCurrencyValue("Cash", 1.f);
  wallet->PlusCurrencyValue("Cash", 2.f);
  wallet->SubtractCurrencyValue("Cash", 0.5f);
  world.Step(1);
  // The counter sees only the net result of the frame: 10 + 1 + 2 - 0.5 = 12.5, so one text of
  // +2.50 and not three.
  EXPECT_EQ(Floating(), std::vector<std::string>{"<color=green>+$2.50</color>"});
  // While the text floats, the previous value stays at the number still displayed and the current
  // one is already the new total.
  EXPECT_FLOAT_EQ(cashCounter->previousCurrencyValue, 10.f);
  EXPECT_FLOAT_EQ(cashCounter->currentCurrencyValue, 12.5f);
}

TEST_F(ShowCurrencyTest, CountedValuesRoundToOneDecimalWithHalvesToEven) {
  Build(10.f, 50.f);
  world.Step(1);
  // Quarters are exact in binary, so these are true ties: 10.25 goes down to 10.2 and 10.75 up to
  // 10.8, both to the even digit. 99.96 rounds to 100 and loses its decimal.
  const std::pair<float, const char*> cases[] = {{10.25f, "$10.2"}, {10.75f, "$10.8"}, {10.f, "$10"},
                                                 {-3.25f, "$-3.2"}, {0.25f, "$0.2"},   {99.96f, "$100"}};
  for (auto [value, text] : cases) {
    cashCounter->SetCountedValue(value);
    EXPECT_EQ(CashText(), text) << value;
    // The stored value is the unrounded one; only the text is rounded.
    EXPECT_FLOAT_EQ(cashCounter->previousCurrencyValue, value);
  }
}

TEST_F(ShowCurrencyTest, OverlappingChangesStillEndOnTheLatestTotal) {
  Build(100.f, 50.f);
  world.Step(1);
  wallet->PlusCurrencyValue("Cash", 50.f);
  // The second change arrives while the first text still floats, the third at 1.4 s. However they
  // overlap, the end must be 100 + 50 + 25 - 5 = 170.
  world.RunFor(0.4f);
  wallet->PlusCurrencyValue("Cash", 25.f);
  world.RunFor(1.f);  // the first count is running when the second floating text ends
  wallet->SubtractCurrencyValue("Cash", 5.f);
  world.RunFor(3.f);
  EXPECT_EQ(CashText(), "$170");
  EXPECT_EQ(cashCounter->AnimationsRunning(), 0);
  EXPECT_TRUE(Floating().empty());
  EXPECT_NEAR(CounterScale().x, 1.f, 1e-4f);
}

TEST_F(ShowCurrencyTest, WithoutAnimationEveryChangeIsShownAtOnce) {
  Build(10.f, 50.f);
  // Set before the first step so that no change is ever shown with animation.
  cashCounter->playAnimation = false;
  world.Step(1);
  wallet->PlusCurrencyValue("Cash", 0.5f);
  world.Step(1);
  EXPECT_EQ(CashText(), "$10.5");
  EXPECT_TRUE(Floating().empty());
}

TEST_F(ShowCurrencyTest, AZeroTotalKeepsTheDesignerTextUntilTheFirstChangeWhichIsNotAnimated) {
  Build(0.f, 50.f);
  cashCounter->currencyShowText->SetText("$--");
  // A total of zero does not count as a first total, so the text set above survives several steps.
  // The later 7.5 is then taken as the first total and appears without a floating text.
  world.Step(3);
  EXPECT_EQ(CashText(), "$--");
  wallet->PlusCurrencyValue("Cash", 7.5f);
  world.Step(1);
  EXPECT_EQ(CashText(), "$7.5");
  EXPECT_TRUE(Floating().empty());
}

}  // namespace
