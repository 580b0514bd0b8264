/*
 * Uses the laptop in the gameplay scene as a player would: Interact hands the view to the laptop's
 * camera, the desktop appears when that camera arrives, and closing it sends the view back to the
 * player. In between, the tests click through the shop's tabs, buy a deal through the bargain
 * panel and watch how cool-downs and the day and night clock decide which cards can be bought. The
 * camera's travel takes game time, so the tests run the world forward before they click. One
 * fixture loads the scene in SetUp, while the derived one waits for Start so that stored values
 * are in place first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/outline.h"
#include "engine/services/haptics.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_query.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/market/laptop.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::UiQuery;
using testing_support::TestWorld;

namespace {

// Ends in a slash, so the path of a part inside the shop window can be appended directly.
const std::string kWindow = "LaptopScreen/Desktop/Window/";

class LaptopShopTest : public ::testing::Test {
 protected:
  // Resets first, so that singletons left by an earlier test cannot be mistaken for this scene's,
  // then loads and runs one frame before the laptop is fetched from its singleton.
  void SetUp() override {
    Reset();
    game::RegisterScenes(world.Engine().Scenes());
    world.Engine().Scenes().Load("Gameplay");
    world.Step();
    laptop = Laptop::instance.Get();
    player = world.Engine().Scenes().Find("Player");
  }
  void TearDown() override { Reset(); }
  // Clears the singletons, the start options and the time scale, all of which outlive a world.
  // Stored settings are not touched here, which the derived fixture relies on.
  static void Reset() {
    AudioManager::instance.Reset();
    Tessary::CurrencyManager::instance.Reset();
    UIManager::instance.Reset();
    Laptop::instance.Reset();
    Quillmoor::ShopManager::instance.Reset();
    game::GetStartOptions() = {};
    engine::Time::SetTimeScale(1.f);
  }
  // Not the same as IsLaptopOn, which is already true while the camera is on its way in and stays
  // true while it travels back.
  bool ScreenShown() { return UiQuery::IsVisible("LaptopScreen/Desktop"); }

  TestWorld world;
  Laptop* laptop = nullptr;
  SceneObject* player = nullptr;
};

TEST_F(LaptopShopTest, TheLaptopIsAnAimableItemWithItsScreenAndShop) {
  ASSERT_NE(laptop, nullptr);
  EXPECT_EQ(laptop->Owner().Name(), "Laptop");
  EXPECT_EQ(laptop->interactionType, Quillmoor::InteractionWith::Player);
  EXPECT_NE(laptop->Owner().GetComponent<engine::BoxCollider>(), nullptr);
  ASSERT_TRUE(laptop->outline);
  // At rest the laptop shows no outline, its camera is off and its screen is hidden; using it is
  // what changes that.
  EXPECT_FALSE(laptop->outline->Enabled());
  EXPECT_FALSE(laptop->myCam->ActiveSelf());
  EXPECT_FALSE(ScreenShown());
  EXPECT_FALSE(laptop->IsLaptopOn());

  auto* shop = Quillmoor::ShopManager::instance.Get();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->shopDeals.size(), 3u);
  EXPECT_TRUE(shop->areaDetector);
  EXPECT_EQ(shop->laptop.Get(), laptop);
  UIManager* registry = UIManager::instance.Get();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->DealsPanel.Get(), UiQuery::Find(kWindow + "Pages/Deals/Cards"));
  EXPECT_EQ(registry->shopDealsButton.Get(),
            UiQuery::Find(kWindow + "Tabs/Deals")->GetComponent<engine::Button>());
  EXPECT_EQ(registry->shopMarketButton.Get(),
            UiQuery::Find(kWindow + "Tabs/Market")->GetComponent<engine::Button>());
}

TEST_F(LaptopShopTest, UsingTheLaptopShowsTheShopWhenTheCameraArrives) {
  ASSERT_NE(laptop, nullptr);
  ASSERT_NE(player, nullptr);
  int opened = 0;
  laptop->onInteraction.AddListener([&] { ++opened; });
  // Cleared so that the last call read below can come from this interaction alone.
  engine::Haptics::Current().ClearCalls();
  EXPECT_TRUE(laptop->Interact(player));
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(laptop->IsLaptopOn());
  // The player object is switched off while the laptop is in use, which is why closing has to
  // switch it on again.
  EXPECT_FALSE(player->ActiveSelf());
  EXPECT_TRUE(laptop->myCam->ActiveSelf());
  EXPECT_EQ(engine::Camera::Main(), laptop->myCam->GetComponent<engine::Camera>());
  world.Step();  // sounds start on the next frame
  ASSERT_FALSE(engine::Haptics::Current().Calls().empty());
  EXPECT_EQ(engine::Haptics::Current().Calls().back().kind, engine::HapticCall::Kind::Emphasis);
  EXPECT_TRUE(AudioManager::instance->GetSound(SoundName::ButtonTap)->source->IsPlaying());

  // The camera needs about 1.5 s. One frame plus 1.38 s is still before its arrival and 0.2 s more
  // is past it, so the two checks enclose the moment.
  world.RunFor(1.38f);
  EXPECT_FALSE(ScreenShown());
  // A hidden screen must not take clicks, so Close cannot be pressed early.
  EXPECT_FALSE(UiQuery::Click(kWindow + "TitleBar/Close"));
  world.RunFor(0.2f);
  ASSERT_TRUE(ScreenShown());
  const engine::Vec3 eye = laptop->myCam->node().Position();
  const engine::Vec3 target = laptop->targetCamPos->node().Position();
  EXPECT_NEAR(glm::length(eye - target), 0.f, 1e-3f);
  EXPECT_TRUE(laptop->canvasRaycaster->interactable);
  // The aim dot does not sit over the desktop.
  EXPECT_FALSE(UiQuery::IsVisible("HUD/Crosshair"));

  for (int i = 1; i <= 3; ++i) {
    const std::string card = kWindow + "Pages/Deals/Cards/Deal" + std::to_string(i) + "/";
    EXPECT_TRUE(UiQuery::IsVisible(card + "Buy")) << card;
    // A search from the end that may match just at position 0 is a test for a prefix. The size
    // check below then makes sure that something follows the dollar sign.
    EXPECT_EQ(UiQuery::TextOf(card + "Price").rfind("$", 0), 0u) << card;
    EXPECT_GT(UiQuery::TextOf(card + "Price").size(), 1u) << card;
    EXPECT_EQ(UiQuery::TextOf(card + "Legend/Paper/Label").rfind("Paper: ", 0), 0u) << card;
    EXPECT_EQ(UiQuery::TextOf(card + "Legend/Wood/Label").back(), '%') << card;
    EXPECT_EQ(UiQuery::TextOf(card + "Weight").rfind("Estimated weight is ", 0), 0u) << card;
    EXPECT_FALSE(UiQuery::IsVisible(card + "Lock")) << card;
    EXPECT_FALSE(UiQuery::IsVisible(card + "NotAvailable")) << card;
  }

  // The market and machines tabs show their rows, the contracts tab its page of cards; the
  // deals come back with their tab.
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Market"));
  // Choosing a tab swaps the pages within the click, so no frame is needed between the clicks and
  // the checks.
  EXPECT_FALSE(UiQuery::IsVisible(kWindow + "Pages/Deals"));
  EXPECT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Market/Rows/Sell_PressedPaper/Sell"));
  EXPECT_EQ(UiQuery::TextOf(kWindow + "Pages/Market/Rows/Sell_Paper/Count"), "0");
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Machines"));
  EXPECT_FALSE(UiQuery::IsVisible(kWindow + "Pages/Market"));
  EXPECT_EQ(UiQuery::TextOf(kWindow + "Pages/Machines/Shredder_Paper/Price"), "$50");
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Contracts"));
  EXPECT_FALSE(UiQuery::IsVisible(kWindow + "Pages/Machines"));
  EXPECT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Contracts"));
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Deals"));
  EXPECT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Deals/Cards/Deal1"));

  // Minimised and brought back from the desktop icon.
  ASSERT_TRUE(UiQuery::Click(kWindow + "TitleBar/Minimize"));
  EXPECT_FALSE(UiQuery::IsVisible(kWindow + "Pages"));
  ASSERT_TRUE(UiQuery::Click("LaptopScreen/Desktop/ShopIcon"));
  EXPECT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Deals/Cards/Deal1"));

  ASSERT_TRUE(UiQuery::Click(kWindow + "TitleBar/Close"));
  // Closing hides the desktop at once, but the laptop counts as on until the camera has travelled
  // back, which is over within 1.05 s.
  EXPECT_FALSE(ScreenShown());
  EXPECT_TRUE(laptop->IsLaptopOn());
  world.RunFor(1.05f);
  EXPECT_FALSE(laptop->IsLaptopOn());
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_FALSE(laptop->myCam->ActiveSelf());
  EXPECT_TRUE(UiQuery::IsVisible("HUD/Crosshair"));
  EXPECT_NE(engine::Camera::Main(), nullptr);
  // The main camera must be the player's again, not merely some camera.
  EXPECT_EQ(engine::Camera::Main()->Owner().Name(), "PlayerCamera");
}

TEST_F(LaptopShopTest, ACardBoughtThroughTheRealPanels) {
  ASSERT_TRUE(laptop->Interact(player));
  // Longer than the camera's travel, so the shop can be clicked.
  world.RunFor(1.6f);
  auto* wallet = Tessary::CurrencyManager::instance.Get();
  const float cash = wallet->TotalCurrencyFor("Cash");
  const std::string card = kWindow + "Pages/Deals/Cards/Deal1/";
  ASSERT_TRUE(UiQuery::Click(card + "Buy"));
  ASSERT_TRUE(UiQuery::IsVisible("HUD/BargainPanel"));
  EXPECT_TRUE(UiQuery::IsVisible("HUD/BargainBackdrop"));
  // Drag the handle to the list price: no energy, the full price.
  ASSERT_TRUE(UiQuery::Drag("HUD/BargainPanel/Slider", {0.5f, 0.5f}, {1.f, 0.5f}, 8));
  EXPECT_EQ(UiQuery::TextOf("HUD/BargainPanel/Energy/Cost"), "0");
  // Deal1 on the screen is index 0 in the list. The price is read before the purchase is
  // confirmed, to compare with the cash spent.
  const float list = Quillmoor::ShopManager::instance->shopDeals[0]->price;
  ASSERT_TRUE(UiQuery::Click("HUD/BargainPanel/Confirm"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/BargainPanel"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/BargainBackdrop"));
  EXPECT_NEAR(wallet->TotalCurrencyFor("Cash"), cash - list, 1e-3f);
  EXPECT_TRUE(UiQuery::IsVisible(card + "Accepted"));
  // Accepting one deal makes the second card unavailable as well.
  EXPECT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Deals/Cards/Deal2/NotAvailable"));
}

TEST_F(LaptopShopTest, ASecondUseWhileOpenChangesNothing) {
  ASSERT_TRUE(laptop->Interact(player));
  // Any object other than the player will do. If the second use were taken up, this object would
  // be stored as the player and switched off.
  SceneObject* other = world.Engine().Scenes().Find("Sun");
  // The call still returns true, so the result does not tell a caller that nothing changed.
  EXPECT_TRUE(laptop->Interact(other));
  EXPECT_EQ(laptop->player.Get(), player);
  EXPECT_TRUE(other->ActiveSelf());
  // Closing while the camera is still on its way goes straight back.
  world.RunFor(0.5f);
  // Half a second in, the camera has not arrived and the screen has not been shown, yet leaving
  // must still bring the player back and keep the screen hidden.
  laptop->ExitLaptop();
  world.RunFor(1.1f);
  EXPECT_FALSE(laptop->IsLaptopOn());
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_FALSE(ScreenShown());
}

// The gameplay scene started from a store written before the load.
class LaptopShopFromStoreTest : public LaptopShopTest {
 protected:
  // Left empty on purpose: GoogleTest calls it before the test body, and loading there would come
  // before the test's stored values. The laptop and player pointers are null until Start has run.
  void SetUp() override {}
  // Writes the store first and then runs the base SetUp, which loads the scene. In the other order
  // the scene would start without these values.
  void Start(const std::vector<std::pair<const char*, int>>& ints,
             const std::vector<std::pair<const char*, const char*>>& strings = {}) {
    for (const auto& [key, value] : ints) engine::Settings::Current().SetInt(key, value);
    for (const auto& [key, value] : strings) engine::Settings::Current().SetString(key, value);
    LaptopShopTest::SetUp();
  }
  // Opens the laptop and steps until the frame its screen first shows.
  void OpenLaptop() {
    ASSERT_TRUE(laptop->Interact(player));
    // The limit of 200 frames turns a screen that fails to appear into a failed check instead of
    // an endless loop.
    for (int frame = 0; frame < 200 && !ScreenShown(); ++frame) world.Step();
    ASSERT_TRUE(ScreenShown());
  }
  // The index counts from 0, so Card(0) is the one named Deal1 in the UI and in the store.
  Quillmoor::ShopDeal* Card(int i) {
    return Quillmoor::ShopManager::instance->shopDeals[static_cast<size_t>(i)].Get();
  }
  bool CardShown(int i) { return Card(i)->Owner().ActiveInHierarchy(); }
  // Clicks through the UI by path instead of calling the deal directly, so a button that is hidden
  // or covered gives false.
  bool BuyCard(int i) { return UiQuery::Click(Card(i)->buyButton->Owner().Path()); }
};

TEST_F(LaptopShopFromStoreTest, ACoolDownCarriedOverLocksItsCardOnTheFrameTheScreenShows) {
  Start({}, {{"Deal1_RemainingTime", "600"}});
  // No energy to skip the lock: its button sits where the buy button is.
  auto* wallet = Tessary::CurrencyManager::instance.Get();
  // With the energy at zero, the click below cannot pay to skip the lock, so the timer must still
  // be running afterwards.
  wallet->SubtractCurrencyValue("Energy", wallet->TotalCurrencyFor("Energy"));
  const float cash = wallet->TotalCurrencyFor("Cash");
  OpenLaptop();
  EXPECT_TRUE(Card(0)->isTimerRunning);
  EXPECT_TRUE(UiQuery::IsVisible(Card(0)->timerLockPanel->Path()));
  // The lock has to be in place on the very first frame that shows the screen. One frame of delay
  // would let this purchase through.
  EXPECT_FALSE(BuyCard(0));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/BargainPanel"));
  EXPECT_FLOAT_EQ(wallet->TotalCurrencyFor("Cash"), cash);
  EXPECT_TRUE(Card(0)->isTimerRunning);
  EXPECT_FALSE(Card(1)->isTimerRunning);
}

TEST_F(LaptopShopFromStoreTest, TheClockLeavesTheChosenTabAloneDuringTheDay) {
  // The clock waits for the tutorial to be completed, so without this value no tick would happen
  // and the test would prove nothing.
  Start({{"IsTutorialCompleted", 1}});
  OpenLaptop();
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Market"));
  world.RunFor(3.f);  // three ticks of the clock
  EXPECT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Market"));
  EXPECT_FALSE(CardShown(0));
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Deals"));
  EXPECT_FALSE(UiQuery::IsVisible(kWindow + "Pages/Market"));
  EXPECT_TRUE(CardShown(0));
}

TEST_F(LaptopShopFromStoreTest, AtNightTheCardsStayHiddenWhicheverTabIsChosenUntilTheNextDay) {
  // One minute before 21:00, so night has fallen by the time the camera arrives and the screen
  // shows.
  Start({{"IsTutorialCompleted", 1}, {"Hours", 20}, {"Minutes", 59}});
  OpenLaptop();  // 1.5 s: night fell on the second tick
  DayNightCycle* clock = DayNightCycle::instance.Get();
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->isNight);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(CardShown(i)) << i;
  // Deals is chosen twice, coming from two different tabs, because going back to it is the step
  // that could show the cards again.
  for (const char* tab : {"Market", "Deals", "Contracts", "Deals"}) {
    ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/" + tab));
    world.Step();
    EXPECT_FALSE(CardShown(0)) << tab;
    EXPECT_FALSE(BuyCard(0)) << tab;
  }
  EXPECT_FALSE(UiQuery::IsVisible("HUD/BargainPanel"));

  // Morning, chosen while another tab is open: the deals wait for their tab.
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Market"));
  // The new day makes the deals available again but must not change the page: Market stays open
  // and the cards stay hidden behind it.
  clock->StartNewDay();
  world.Step();
  EXPECT_FALSE(clock->isNight);
  EXPECT_TRUE(UiQuery::IsVisible(kWindow + "Pages/Market"));
  EXPECT_FALSE(CardShown(0));
  ASSERT_TRUE(UiQuery::Click(kWindow + "Tabs/Deals"));
  // The cards return with the click on their tab, without waiting for a frame.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CardShown(i)) << i;
  EXPECT_TRUE(BuyCard(0));
}

}  // namespace
