/*
 * Checks that the wallet keeps its totals in memory, mirrors each change to the settings store
 * under the currency's name, and plays a sound for gains and spending. Tests build a wallet with a
 * designer list, let the scene load merge it with stored values, then change totals and compare
 * both sides. The wallet is a static instance that survives scene loads, so it is reset around
 * each test.
 */
#include <gtest/gtest.h>

#include "engine/settings/settings.h"
#include "game/items/currency_manager.h"
#include "support/test_world.h"

using namespace engine;
using namespace Tessary;
using testing_support::TestWorld;

namespace {

CurrencyManager* AddWallet(Scene& s, float cash, float energy) {
  auto* w = s.CreateObject("Wallet")->AddComponent<CurrencyManager>();
  // The name serves as both the lookup key and the settings key, so renaming a currency would
  // leave its saved amount behind.
  w->currencies = {Currency("Cash", cash), Currency("Energy", energy)};
  return w;
}

class WalletTest : public ::testing::Test {
 protected:
  // The instance is static and outlasts a single world; a leftover one could make the next test's
  // wallet take itself for a later copy.
  void SetUp() override { CurrencyManager::instance.Reset(); }
  void TearDown() override { CurrencyManager::instance.Reset(); }
  TestWorld world;
};

TEST_F(WalletTest, FirstStartWritesTheStartingAmountsThenEveryChangeIsSaved) {
  CurrencyManager* w = nullptr;
  world.Load([&](Scene& s) {
    w = s.CreateObject("Wallet")->AddComponent<CurrencyManager>();
    w->currencies = {Currency("Cash", 150.f), Currency("Energy", 20.f)};
  });
  // Awake runs after the builder, so it saw the designer list.
  auto& st = Settings::Current();
  // The fallback of -1 tells a missing key from a stored amount.
  EXPECT_FLOAT_EQ(st.GetFloat("Cash", -1.f), 150.f);
  EXPECT_FLOAT_EQ(st.GetFloat("Energy", -1.f), 20.f);
  w->PlusCurrencyValue("Cash", 12.5f);
  EXPECT_FLOAT_EQ(st.GetFloat("Cash"), 162.5f);
  w->SubtractCurrencyValue("Energy", 25.f);  // the wallet never refuses: totals may go negative
  EXPECT_FLOAT_EQ(w->TotalCurrencyFor("Energy"), -5.f);
  EXPECT_FLOAT_EQ(st.GetFloat("Energy"), -5.f);
  w->PlusCurrencyValue("Cash", 0.f);
  EXPECT_FLOAT_EQ(st.GetFloat("Cash"), 162.5f);
}

TEST_F(WalletTest, StoredKeysWinOverTheDesignerAmounts) {
  // Must come before the load, because the wallet reads the store as it awakes. Energy has no key
  // and so keeps its designer amount of 20.
  Settings::Current().SetFloat("Cash", 42.f);
  CurrencyManager* w = nullptr;
  world.Load([&](Scene& s) { w = AddWallet(s, 150.f, 20.f); });
  EXPECT_FLOAT_EQ(w->TotalCurrencyFor("Cash"), 42.f);
  EXPECT_FLOAT_EQ(w->TotalCurrencyFor("Energy"), 20.f);
}

TEST_F(WalletTest, UnknownNamesChangeNothingAndSaySo) {
  CurrencyManager* w = nullptr;
  world.Load([&](Scene& s) { w = AddWallet(s, 10.f, 5.f); });
  w->PlusCurrencyValue("cash", 5.f);  // names are case-sensitive
  // An unknown name gives 0, so the value alone does not tell it from an empty currency; only the
  // log does.
  EXPECT_EQ(w->TotalCurrencyFor("Gold"), 0.f);
  w->SubtractCurrencyValue("Gold", 1.f);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Info, "<color=pink>Currency Name of cash Not in List Please Add First</color>"));
  EXPECT_TRUE(world.Log().Contains(LogLevel::Info, "<color=pink>Currency Name of Gold Not in List Please Add First</color>"));
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "Currency Name of Gold Not in List Please Add First"));
  EXPECT_FLOAT_EQ(w->TotalCurrencyFor("Cash"), 10.f);
}

TEST_F(WalletTest, TheFirstWalletSurvivesLoadsAndLaterCopiesRemoveThemselves) {
  // The amounts differ from the first wallet's so that a copy overwriting it would show up in the
  // total.
  world.Engine().Scenes().Register("Again", [](Scene& s) { AddWallet(s, 999.f, 999.f); });
  CurrencyManager* first = nullptr;
  world.Load([&](Scene& s) { first = AddWallet(s, 100.f, 10.f); });
  first->PlusCurrencyValue("Cash", 1.f);
  world.Engine().Scenes().Load("Again");
  world.Step(1);
  // The total alone is not enough proof: the first wallet has stored 101, and a copy reading that
  // key would show 101 as well.
  EXPECT_EQ(CurrencyManager::instance.Get(), first);
  EXPECT_FLOAT_EQ(first->TotalCurrencyFor("Cash"), 101.f);
  EXPECT_EQ(world.Engine().Scenes().FindObjectsOfType<CurrencyManager>().size(), 1u);
}

TEST_F(WalletTest, DeleteAllKeepsTotalsInMemoryUntilTheNextChangeWritesThemBack) {
  CurrencyManager* w = nullptr;
  world.Load([&](Scene& s) { w = AddWallet(s, 100.f, 10.f); });
  Settings::Current().DeleteAll();
  EXPECT_FLOAT_EQ(w->TotalCurrencyFor("Cash"), 100.f);
  EXPECT_FALSE(Settings::Current().HasKey("Cash"));
  // The new total is built from memory, 100 + 5, and not from the deleted key; the store then
  // holds 105 again.
  w->PlusCurrencyValue("Cash", 5.f);
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("Cash"), 105.f);
}

}  // namespace

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"

namespace {

TEST(WalletSoundTest, GainsAndSpendingPlayTheirCoinSoundsButUnknownNamesPlayNothing) {
  // A plain TEST has no fixture to reset the instance, so it is done by hand here and at the end.
  CurrencyManager::instance.Reset();
  TestWorld world;
  AudioSystem::Of(world.Engine());
  CurrencyManager* w = nullptr;
  AudioSource* src = nullptr;
  auto gain = SoundBank::Get("CoinGain");
  auto spend = SoundBank::Get("CoinSpend");
  world.Load([&](Scene& s) {
    w = AddWallet(s, 10.f, 10.f);
    src = w->Owner().AddComponent<AudioSource>();
    // Without this the source could already be playing on its own, and the check after the unknown
    // name would mean nothing.
    src->playOnAwake = false;
    w->currencyAudio = src;
    // The order matters: the first clip is for gains, the second for spending.
    w->currencySounds = {gain, spend};
  });
  w->PlusCurrencyValue("Gold", 1.f);
  EXPECT_FALSE(src->IsPlaying());
  w->PlusCurrencyValue("Cash", 0.f);  // a gain of nothing still sounds
  EXPECT_EQ(src->clip, gain);
  EXPECT_TRUE(src->IsPlaying());
  w->SubtractCurrencyValue("Energy", 1.f);
  EXPECT_EQ(src->clip, spend);
  CurrencyManager::instance.Reset();
}

}  // namespace
