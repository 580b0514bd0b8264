// The gameplay scene started on a damaged or edited store: every value the game reads back is
// checked against what the game itself could have written. A value outside is logged (naming
// its key) and clamped or dropped, never used as it stands: a saved deal of two billion items
// must not be spawned, a cash total that is not a number must not pass "enough money?".
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/camera.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/player_return_checker.h"
#include "game/items/currency_manager.h"
#include "game/market/shop_manager.h"
#include "game/player/player_stamina_controller.h"
#include "game/scenes/scenes.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

using engine::Settings;
using Quillmoor::GameManager;
using testing_support::TestWorld;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One key and the value planted under it. The alternative the variant holds picks the setter that
// writes it, so the type of the literal in a row matters: 1 is stored as an int, 3e30f as a float.
struct Stored {
  std::string key;
  std::variant<int, float, std::string> value;
};

// One row of the table: what is planted, how the started game is judged, and what the log has to
// mention. Both must hold, so a value corrected silently fails the row, and so does one reported
// but still used.
struct DamagedCase {
  const char* name;
  std::vector<Stored> stored;
  // What the running game made of it; an empty string when it is right, else what is wrong.
  std::function<std::string(TestWorld&)> check;
  // Matched as a plain substring of the message. Quotes around a key keep "Cash" from matching
  // inside a longer name; the text need not be a key, as "481 items" shows.
  const char* loggedKey;  // named in the warning
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamagedCase; without it a failing row would be printed as raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.name;
}

float Wallet(const char* currency) {
  return Tessary::CurrencyManager::instance->TotalCurrencyFor(currency);
}

// Turns a condition into the form a check returns. The caller builds the text before the call,
// even when ok is true, which is why the messages below test their pointers for null again.
std::string Expect(bool ok, const std::string& what) {
  return ok ? std::string() : what;
}

// A saved visit or bought deal that must have been dropped: nothing spawned, nothing in hand,
// and the store no longer claims it.
std::string DealDropped(TestWorld& world) {
  world.RunFor(2.5f);  // longer than a resumed visit takes to spread its trash
  GameManager* gm = GameManager::instance.Get();
  Quillmoor::LevelController* level = Quillmoor::LevelController::instance.Get();
  const Settings& st = Settings::Current();
  if (!gm || !level) return "no game manager or level";
  if (gm->HaveDeal()) return "a deal of " + std::to_string(gm->currentDeal.totalItems()) + " items in hand";
  if (gm->currentSite) return "a visit was resumed";
  // Counted separately from HaveDeal, because a resumed visit spreads its trash without being a
  // deal in hand.
  if (level->TotalItems() != 0) return std::to_string(level->TotalItems()) + " items spawned";
  if (st.GetInt(GameManager::kHasSavedDealKey) != 0 || st.GetInt(GameManager::kHasBoughtDealKey) != 0)
    return "the store still holds the deal";
  return "";
}

class DamagedStoreTest : public ::testing::TestWithParam<DamagedCase> {
 protected:
  // The world member already exists here and outlives TearDown. Resetting the globals on both
  // sides keeps one row's state out of the next, and the scenes must be registered before the test
  // loads one by name.
  void SetUp() override {
    game_testing::ResetGameGlobals();
    game::RegisterScenes(world.Engine().Scenes());
  }
  void TearDown() override { game_testing::ResetGameGlobals(); }

  TestWorld world;
};

}  // namespace

TEST_P(DamagedStoreTest, IsLoggedAndNotTrusted) {
  const DamagedCase& c = GetParam();
  Settings& st = Settings::Current();
  // The values go in before the load, since what is written afterwards would miss the code that
  // reads the store at start.
  for (const Stored& s : c.stored) {
    if (auto* i = std::get_if<int>(&s.value)) st.SetInt(s.key, *i);
    if (auto* f = std::get_if<float>(&s.value)) st.SetFloat(s.key, *f);
    if (auto* t = std::get_if<std::string>(&s.value)) st.SetString(s.key, *t);
  }
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step(3);
  // The check comes before the log is read because it may itself run more of the game: DealDropped
  // plays another 2.5 s and the Deal1 row calls LoadTimer. Warnings raised there count too.
  EXPECT_EQ(c.check(world), "");
  bool named = false;
  for (const engine::LogEntry& e : world.Log().Entries())
    named |= e.level == engine::LogLevel::Warning && e.message.find(c.loggedKey) != std::string::npos;
  EXPECT_TRUE(named) << "no warning naming " << c.loggedKey;
}

// The visit rows reach different limits. In 121 + 120 + 120 + 120 = 481 no single count is wild,
// so it is the sum that must be reported; 5 and -3 add up to a plausible 2, so there the negative
// count has to be caught by itself. The last row inspects no state and rests on the warning alone.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedStoreTest,
    ::testing::Values(
        DamagedCase{"VisitOfTwoBillionPapers",
                    {{"HasSavedDeal", 1}, {"SavedDealPapers", 2'000'000'000}, {"SavedDealWoods", 5}},
                    DealDropped,
                    "SavedDealPapers"},
        DamagedCase{"VisitOfThirtyThousandMetals",
                    {{"HasSavedDeal", 1}, {"SavedDealMetals", 30'000}},
                    DealDropped,
                    "SavedDealMetals"},
        DamagedCase{"VisitJustOverWhatATruckTakesHome",
                    {{"HasSavedDeal", 1},
                     {"SavedDealPapers", 121},
                     {"SavedDealMetals", 120},
                     {"SavedDealPlastic", 120},
                     {"SavedDealWoods", 120}},
                    DealDropped,
                    "481 items"},
        DamagedCase{"VisitWithANegativeCount",
                    {{"HasSavedDeal", 1}, {"SavedDealPapers", 5}, {"SavedDealPlastic", -3}},
                    DealDropped,
                    "SavedDealPlastic"},
        DamagedCase{"BoughtDealOfTenThousandWoods",
                    {{"HasBoughtDeal", 1}, {"SavedDealWoods", 10'000}},
                    DealDropped,
                    "SavedDealWoods"},
        DamagedCase{"CashNotANumber",
                    {{"Cash", kNaN}},
                    [](TestWorld&) {
                      // The live total and the stored one must both be 300: correcting just the
                      // wallet would leave the NaN in the store for the next start. A surviving
                      // NaN fails by itself, as it equals nothing.
                      const float cash = Wallet("Cash");
                      return Expect(cash == 300.f && Settings::Current().GetFloat("Cash") == 300.f,
                                    "cash " + std::to_string(cash) + ", stored " +
                                        std::to_string(Settings::Current().GetFloat("Cash")));
                    },
                    "\"Cash\""},
        DamagedCase{"EnergyInfinite",
                    {{"Energy", -kInf}},
                    [](TestWorld&) {
                      // Minus infinity is expected to be replaced by 60, as NaN is by 300 above,
                      // while the finite 3e30 in the next row is cut down to the largest total.
                      return Expect(Wallet("Energy") == 60.f, "energy " + std::to_string(Wallet("Energy")));
                    },
                    "\"Energy\""},
        DamagedCase{"CashBeyondABillion",
                    {{"Cash", 3e30f}},
                    [](TestWorld&) {
                      return Expect(Wallet("Cash") == Tessary::Currency::kMaxTotal,
                                    "cash " + std::to_string(Wallet("Cash")));
                    },
                    "\"Cash\""},
        DamagedCase{"ClockPastMidnight",
                    {{"Hours", 99}, {"Minutes", -4}, {"DayCount", std::numeric_limits<int>::max()}},
                    [](TestWorld&) {
                      // Each part goes to its nearest limit: hours 99 to 23, minutes -4 to 0, the
                      // largest int to kMaxDayCount. The row looks just for the warning about the
                      // hours.
                      DayNightCycle* clock = DayNightCycle::instance.Get();
                      return Expect(clock && clock->hours == 23 && clock->minutes == 0 &&
                                        clock->dayCount == DayNightCycle::kMaxDayCount,
                                    "the clock reads " + (clock ? std::to_string(clock->dayCount) + " " +
                                                                      std::to_string(clock->hours) + ":" +
                                                                      std::to_string(clock->minutes)
                                                                : std::string("?")));
                    },
                    "\"Hours\""},
        DamagedCase{"StaminaFarBelowEmpty",
                    {{"PlayerSTamina", -1e30f}},
                    [](TestWorld& world) {
                      // Stamina may lie below zero, but by no more than one full maxStamina, so
                      // -1e30 has to end up between -maxStamina and 0.
                      auto* stamina = world.Scene().Find("Player")->GetComponent<PlayerStaminaController>();
                      return Expect(
                          stamina && stamina->stamina >= -stamina->maxStamina && stamina->stamina <= 0.f,
                          "stamina " + (stamina ? std::to_string(stamina->stamina) : std::string("?")));
                    },
                    "\"PlayerSTamina\""},
        DamagedCase{"FieldOfViewHuge",
                    {{"FOV", 1e30f}},
                    [](TestWorld& world) {
                      auto* camera =
                          world.Scene().Find("Player")->GetComponentInChildren<engine::Camera>(true);
                      return Expect(camera && camera->fieldOfView == 90.f,
                                    "field of view " + (camera ? std::to_string(camera->fieldOfView) : "?"));
                    },
                    "\"FOV\""},
        DamagedCase{"SensitivityNotANumber",
                    {{"MouseSensitivity", kNaN}},
                    [](TestWorld& world) {
                      auto* fpc = world.Scene().Find("Player")->GetComponent<engine::FirstPersonController>();
                      return Expect(fpc && fpc->lookSensitivity == 3.5f,
                                    "sensitivity " + (fpc ? std::to_string(fpc->lookSensitivity) : "?"));
                    },
                    "\"MouseSensitivity\""},
        DamagedCase{"CoolDownOfCenturies",
                    {{"Deal1_RemainingTime", std::string("9223372036854775807")},
                     {"PlayerLeaveTime", std::string("1")}},
                    [](TestWorld&) {
                      Quillmoor::ShopDeal* card = nullptr;
                      for (auto& ref : Quillmoor::ShopManager::instance->shopDeals)
                        if (ref && ref->dealName == "Deal1") card = ref.Get();
                      if (!card) return std::string("no card Deal1");
                      // Called here so that the remaining time is worked out from the planted
                      // strings. The stored value is the largest signed 64-bit integer, and the
                      // result still has to fall between 0 and the shop's own cool-down.
                      card->LoadTimer();
                      return Expect(
                          card->remainingUnlockTime >= 0 &&
                              card->remainingUnlockTime <= Quillmoor::ShopManager::instance->coolDownSeconds,
                          "remaining " + std::to_string(card->remainingUnlockTime) + " s");
                    },
                    "Deal1_RemainingTime"},
        DamagedCase{"LeaveTimeBefore1970",
                    {{"PlayerLeaveTime", std::string("-9223372036854775807")}},
                    [](TestWorld&) {
                      // The planted time is so far below zero that the present time minus it would
                      // not fit a signed 64-bit integer. The absence has to come out as exactly 0.
                      PlayerReturnChecker* r = PlayerReturnChecker::instance.Get();
                      return Expect(r && r->playerReturnsAfter == 0,
                                    "away " + (r ? std::to_string(r->playerReturnsAfter) : std::string("?")));
                    },
                    "PlayerLeaveTime"},
        DamagedCase{"PurchasedDealsNegative",
                    {{"PurchasedDeal", -7}},
                    [](TestWorld&) { return std::string(); },
                    "\"PurchasedDeal\""}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });
