/*
 * Walks and sprints a player down a long floor and checks how stamina is spent, shown, refilled
 * for Energy and kept between launches. The fixture injects a held forward axis and the shift key,
 * runs the world, and then reads the component, the controller's walkSpeed, the bar and the offer
 * panel. Sprinting raises walkSpeed and drains one point a second; at zero the player falls back
 * to walking and the offer opens. Stamina does not come back with time, so a refill or a stored
 * value is what sets it. The restart test runs two engines over one folder on disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"
#include "game/player/player_stamina_controller.h"
#include "support/game_ui.h"
#include "support/physics_blocks.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

using engine::KeyCode;
using engine::Settings;
using testing_support::TestWorld;

namespace {

constexpr float kWalk = 4.f;

// A long floor, a player walking down it with the stamina component, its bar and offer, and
// a wallet.
struct StaminaRig {
  engine::FirstPersonController* fpc = nullptr;
  PlayerStaminaController* stamina = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Image* fill = nullptr;
  engine::SceneObject* offer = nullptr;
  Tessary::CurrencyManager* wallet = nullptr;

  void Build(engine::Scene& s, float energy) {
    // The floor reaches from z = -700 to 700 and the player starts at 650, which leaves 1350 m
    // towards -z. The longest sprint, 101 s at a speed of 5, uses about 505 of them.
    testing_support::Block(s, "Floor", {0.f, -0.5f, 0.f}, {20.f, 1.f, 1400.f});
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    engine::SceneObject* bar = game_test::MakeUi(s, "StaminaBar", canvas);
    group = bar->AddComponent<engine::CanvasGroup>();
    group->alpha = 0.f;
    fill = game_test::MakeUi(s, "Fill", bar)->AddComponent<engine::Image>();
    fill->fillMethod = engine::FillMethod::Horizontal;
    offer = game_test::MakeUi(s, "BuySprintPanel", canvas);
    offer->SetActive(false);
    wallet = s.CreateObject("Wallet")->AddComponent<Tessary::CurrencyManager>();
    wallet->currencies = {Tessary::Currency("Cash", 0.f), Tessary::Currency("Energy", energy)};

    engine::SceneObject* p = s.CreateObject("Player");
    p->node().SetPosition({0.f, 0.f, 650.f});
    fpc = p->AddComponent<engine::FirstPersonController>();
    fpc->walkSpeed = kWalk;
    // A multiplier of 1 keeps the controller's own sprint from adding speed, so a faster run has
    // to come from the stamina component changing walkSpeed.
    fpc->sprintMultiplier = 1.f;
    stamina = p->AddComponent<PlayerStaminaController>();
    stamina->staminaFillImage = fill;
    stamina->staminaBarCanvasGroup = group;
    stamina->BuySprintPanel = offer;
  }
};

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

// Globals such as the settings outlive a test, so they are reset on both sides. Held input is let
// go as well, or the next player could start out sprinting.
class StaminaTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGlobals(); }
  void TearDown() override {
    input.ReleaseAll();
    input.ClearAxis("Vertical");
    ResetGlobals();
  }
  void Load(float energy = 30.f) {
    world.Load([&](engine::Scene& s) { rig.Build(s, energy); });
    world.RunFor(0.2f);  // settle onto the floor
  }
  void Walk(bool sprint) {
    input.SetAxis("Vertical", 1.f);
    if (sprint)
      input.PressKey(KeyCode::LeftShift);
    else
      input.ReleaseKey(KeyCode::LeftShift);
  }
  void Stop() {
    input.ClearAxis("Vertical");
    input.ReleaseKey(KeyCode::LeftShift);
  }
  PlayerStaminaController& S() { return *rig.stamina; }

  TestWorld world;
  engine::InputInjector input;
  StaminaRig rig;
};

TEST_F(StaminaTest, StartsFullAndWalkingOrStandingWithShiftSpendsNothing) {
  Load();
  EXPECT_FLOAT_EQ(S().stamina, 100.f);
  EXPECT_FLOAT_EQ(S().defaultSpeed, kWalk);
  EXPECT_FLOAT_EQ(S().RemainingPercentage(), 1.f);

  Walk(false);
  world.RunFor(2.f);
  EXPECT_FLOAT_EQ(S().stamina, 100.f);
  EXPECT_FALSE(S().isSprinting);
  EXPECT_FLOAT_EQ(rig.fpc->walkSpeed, kWalk);

  // Shift while standing still is not sprinting.
  Stop();
  world.RunFor(0.2f);
  input.PressKey(KeyCode::LeftShift);
  world.RunFor(2.f);
  EXPECT_FLOAT_EQ(S().stamina, 100.f);
  EXPECT_FALSE(S().tryingToSprint);
  EXPECT_FALSE(rig.offer->ActiveSelf());
}

TEST_F(StaminaTest, SprintingRunsAtRunSpeedAndSpendsOnePerSecond) {
  Load();
  Walk(true);
  world.RunFor(10.f);
  EXPECT_TRUE(S().isSprinting);
  EXPECT_TRUE(S().tryingToSprint);
  EXPECT_FLOAT_EQ(rig.fpc->walkSpeed, 5.f);
  // A frame or two of the ten seconds went to noticing the walk.
  EXPECT_NEAR(S().stamina, 90.f, 0.1f);
  EXPECT_NEAR(rig.fill->fillAmount, S().stamina / 100.f, 1e-4f);

  // Letting go of shift walks at the old speed again; stamina does not come back by itself.
  Walk(false);
  world.RunFor(1.f);
  const float left = S().stamina;
  EXPECT_FALSE(S().isSprinting);
  EXPECT_FLOAT_EQ(rig.fpc->walkSpeed, kWalk);
  Stop();
  world.RunFor(30.f);
  EXPECT_FLOAT_EQ(S().stamina, left);
}

TEST_F(StaminaTest, HundredSecondsOfSprintEmptyItAndTheNextSecondWalksAndOffersARefill) {
  Load();
  Walk(true);
  world.RunFor(100.f);
  EXPECT_NEAR(S().stamina, 0.f, 0.05f);
  // At 100 s the value is still close to zero on either side, as a frame or two went to noticing
  // the walk; the extra second makes sure it runs out.
  world.RunFor(1.f);
  EXPECT_LE(S().stamina, 0.f);
  EXPECT_FALSE(S().isSprinting);
  EXPECT_TRUE(S().tryingToSprint);
  EXPECT_FLOAT_EQ(rig.fpc->walkSpeed, kWalk);
  EXPECT_TRUE(rig.offer->ActiveSelf());
  // The empty bar shows empty even when the last frame took stamina just below zero.
  EXPECT_FLOAT_EQ(rig.fill->fillAmount, 0.f);

  // Closing the offer and trying again offers it again; walking without sprint does not.
  rig.offer->SetActive(false);
  Walk(false);
  world.RunFor(1.f);
  EXPECT_FALSE(rig.offer->ActiveSelf());
  Walk(true);
  world.Step(2);
  EXPECT_TRUE(rig.offer->ActiveSelf());
}

TEST_F(StaminaTest, TheBarFadesInWhileSprintingAndOutAfterAtItsFadeSpeed) {
  Load();
  Walk(true);
  world.RunFor(0.2f);
  EXPECT_GT(rig.group->alpha, 0.3f);
  EXPECT_LT(rig.group->alpha, 0.7f);  // 3 per second: about half way
  world.RunFor(0.5f);
  EXPECT_FLOAT_EQ(rig.group->alpha, 1.f);
  const float shown = rig.fill->fillAmount;

  Walk(false);
  world.RunFor(0.2f);
  EXPECT_GT(rig.group->alpha, 0.3f);
  EXPECT_LT(rig.group->alpha, 0.7f);
  world.RunFor(0.5f);
  EXPECT_FLOAT_EQ(rig.group->alpha, 0.f);
  EXPECT_FLOAT_EQ(rig.fill->fillAmount, shown);  // keeps its last value

  // Paused, nothing fades and nothing is spent.
  Walk(true);
  // Stops in mid-fade, where a change of alpha either way would show; at 0 or 1 a fade that kept
  // running could hide behind the limit.
  world.RunFor(0.1f);
  const float alpha = rig.group->alpha, stamina = S().stamina;
  engine::Time::SetTimeScale(0.f);
  world.RunFor(1.f);
  EXPECT_FLOAT_EQ(rig.group->alpha, alpha);
  EXPECT_FLOAT_EQ(S().stamina, stamina);
}

struct RefillCase {
  const char* name;
  float energy;
  int price;
  bool refilled;
  float energyAfter;
};

class StaminaRefillTest : public StaminaTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(StaminaRefillTest, CostsItsPriceOrWarnsAndChangesNothing) {
  const RefillCase& c = GetParam();
  // Just below zero, as the last frame of a sprint can leave it. This is a valid empty state and
  // must not be taken for a broken value. The key has to be spelled as the component reads it,
  // capital T included.
  Settings::Current().SetFloat("PlayerSTamina", -0.01f);
  Load(c.energy);
  EXPECT_FLOAT_EQ(S().stamina, -0.01f);  // empty stays empty across a restart
  Walk(true);
  world.Step(3);
  ASSERT_TRUE(rig.offer->ActiveSelf());

  EXPECT_EQ(S().RefillStamina(c.price), c.refilled);
  EXPECT_FLOAT_EQ(rig.wallet->TotalCurrencyFor("Energy"), c.energyAfter);
  EXPECT_FLOAT_EQ(Settings::Current().GetFloat("Energy"), c.energyAfter);
  if (c.refilled) {
    EXPECT_FLOAT_EQ(S().stamina, 100.f);
    EXPECT_FALSE(rig.offer->ActiveSelf());
    world.Step(2);
    // Shift was never released, so the sprint picks up again without a new press.
    EXPECT_TRUE(S().isSprinting);
  } else {
    EXPECT_FLOAT_EQ(S().stamina, -0.01f);
    EXPECT_TRUE(rig.offer->ActiveSelf());
    // For a negative price the test checks that the call is refused and changes nothing, but
    // expects no message, since a lack of Energy is not the reason.
    if (c.price >= 0) {
      EXPECT_TRUE(world.Log().Contains("You are out of Energy"));
    }
  }
}

// A price may use up the whole balance: 5 - 5 = 0 passes, while 4.5 against 5 is refused outright
// and no part of it is taken.
INSTANTIATE_TEST_SUITE_P(Table, StaminaRefillTest,
                         ::testing::Values(RefillCase{"Enough", 30.f, 5, true, 25.f},
                                           RefillCase{"Exactly", 5.f, 5, true, 0.f},
                                           RefillCase{"Short", 4.5f, 5, false, 4.5f},
                                           RefillCase{"Broke", 0.f, 5, false, 0.f},
                                           // A negative price would pay the player.
                                           RefillCase{"NegativePrice", 10.f, -5, false, 10.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaminaTest, RefusedRefillPopsTheWarning) {
  world.Load([&](engine::Scene& s) {
    // Has to come first, since the Find below looks for the canvas it makes. The balance of 1 is
    // short of the price of 5.
    rig.Build(s, 1.f);
    engine::SceneObject* canvas = s.Find("Canvas");
    auto* layer = game_test::MakeUi(s, "Warnings", canvas);
    auto* spawner = layer->AddComponent<WarningSpawner>();
    spawner->myPanelsParent = layer->GetComponent<engine::RectNode>();
    spawner->warningTextPrefab.name = "Warning";
    spawner->warningTextPrefab.build = [](engine::Scene& sc, engine::Node* parent) {
      engine::SceneObject* o = sc.CreateObject("Warning", parent);
      o->AddComponent<engine::RectNode>();
      o->AddComponent<engine::Text>();
      return o;
    };
  });
  world.Step();
  EXPECT_FALSE(S().RefillStamina(5));
  engine::SceneObject* shown = world.Scene().Find("Canvas/Warnings/Warning");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetComponent<engine::Text>()->GetText(), "You are out of Energy");
}

TEST_F(StaminaTest, ABrokenStoredValueStartsFull) {
  // A plain test for more than 100 catches 250 but lets NaN through, as NaN compares false, so
  // both are tried. Each gets its own world after a reset, so nothing of the first pass reaches
  // the second.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), 250.f}) {
    ResetGlobals();
    TestWorld w;
    Settings::Current().SetFloat("PlayerSTamina", bad);
    StaminaRig r;
    w.Load([&](engine::Scene& s) { r.Build(s, 0.f); });
    EXPECT_FLOAT_EQ(r.stamina->stamina, 100.f) << bad;
  }
}

// Two engine runs over one store on disk, as two launches of the game.
TEST(StaminaRestartTest, TheStaminaLeftAtQuitComesBackOnTheNextStart) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sortyard-stamina-restart-" + std::to_string(::getpid()));
  // A value left by an earlier run would break the first launch's check for a full 100.
  fs::remove_all(dir);
  // Plays one launch of the game. The globals are reset at both ends, so the folder on disk is
  // what carries a value from one launch to the next.
  auto run = [&](const std::function<void(StaminaRig&)>& body) {
    ResetGlobals();
    engine::EngineConfig config;
    config.dataDir = dir.string();
    config.inMemorySettings = false;
    engine::Engine e(config);
    engine::Log::SetConsoleEnabled(false);
    StaminaRig rig;
    e.Scenes().Register("T", [&](engine::Scene& s) { rig.Build(s, 0.f); });
    e.Scenes().Load("T");
    e.Step(1);
    body(rig);
    // The body sets stamina directly on the component, so the quit is the moment for it to be
    // written to disk, before the engine is destroyed at the end of this call.
    e.SendApplicationQuit();
    ResetGlobals();
  };
  run([](StaminaRig& r) {
    EXPECT_FLOAT_EQ(r.stamina->stamina, 100.f);
    r.stamina->stamina = 37.5f;
  });
  run([](StaminaRig& r) { EXPECT_FLOAT_EQ(r.stamina->stamina, 37.5f); });
  // Each launch turned console logging off through a static call, so it is put back for the tests
  // that follow.
  engine::Log::SetConsoleEnabled(true);
  fs::remove_all(dir);
}

}  // namespace
