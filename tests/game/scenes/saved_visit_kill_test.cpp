// A visit in progress survives the process being killed: each child process loads the real
// "Gameplay" scene on a store on disk, travels, and SIGKILLs itself inside the very call that
// travelled, before its frame could end, as soon as the store's writer has synced what the call
// saved (the frame never waits for that; the wait here only watches for it). What the next run
// finds on disk is what it resumes from. Children are forked before any store exists in them,
// so the store's writer thread is created after the fork.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "game/data/new_game.h"
#include "game/flow/area_detector.h"
#include "game/flow/game_manager.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_type.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/market/bargain.h"
#include "game/market/deal.h"
#include "game/market/shop_manager.h"
#include "game/player/trash_bag.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "game/scenes/trash_templates.h"

using Quillmoor::GameManager;
using Quillmoor::TruckType;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string pattern = "/tmp/sortyard-visit-XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

enum class Trip {
  Depart,
  ReturnHome,
  Buy,             // buys the first deal on the laptop's shop, as a player does
  DepartOnBought,  // started on a bought deal not yet sent: it is in hand and the truck leaves
};

// The shop's first card bought through its bargain panel at the panel's starting price.
bool BuyFirstCard() {
  Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
  UIManager* ui = UIManager::instance.Get();
  if (!shop || shop->shopDeals.empty() || !shop->shopDeals[0] || !ui || !ui->bargain) return false;
  shop->shopDeals[0]->StartBargain();
  Bargain* bargain = ui->bargain->GetComponent<Bargain>();
  if (!bargain) return false;
  bargain->SetDealValue();  // the panel's confirm: pays its energy, then buys
  return GameManager::instance && GameManager::instance->HaveDeal();
}

// Child: the game on the store in `dir`; departs with the first deal, or (started on a saved
// visit) rides home once at the site, or buys a deal; dies in the same frame.
[[noreturn]] void TravelThenDie(const std::string& dir, Trip trip) {
  engine::Log::SetConsoleEnabled(false);
  game::GetStartOptions() = {};
  engine::Time::SetTimeScale(1.f);
  engine::EngineConfig config;
  config.seed = 1;
  config.dataDir = dir;
  config.inMemorySettings = false;
  engine::Engine eng(config);
  if (!engine::Settings::Current().IsPersistent()) _exit(2);
  game::RegisterScenes(eng.Scenes());
  eng.Scenes().Load(game::kGameplayScene);
  eng.Step(1);
  GameManager* gm = GameManager::instance.Get();
  if (!gm) _exit(3);
  if (trip == Trip::Depart) {
    Quillmoor::Deal deal;
    deal.totalPapers = deal.totalMetals = deal.totalPlastics = deal.totalWoods = 5;
    gm->SetDeal(deal);
    gm->SitInTruck(TruckType::WarehouseSide);
  } else if (trip == Trip::Buy) {
    if (!BuyFirstCard()) _exit(6);
  } else if (trip == Trip::DepartOnBought) {
    const Quillmoor::Deal& d = gm->currentDeal;
    if (!gm->HaveDeal()) _exit(7);  // the bought deal was not restored
    if (d.totalPapers != 5 || d.totalMetals != 5 || d.totalPlastics != 5 || d.totalWoods != 5) _exit(8);
    // One deal at a time: today's offers are not for sale while it waits for the truck.
    for (const engine::Ref<Quillmoor::ShopDeal>& card : Quillmoor::ShopManager::instance->shopDeals)
      if (card && card->isDealEnable) _exit(9);
    gm->SitInTruck(TruckType::WarehouseSide);
  } else {
    eng.RunFor(gm->TravelWait() * 2.f + 1.f);
    if (!gm->currentSite) _exit(4);  // the saved visit was not resumed
    // Two bags in the client truck's bed: they ride home with the visit's end.
    Quillmoor::TruckController* truck = gm->clientTruck.Get();
    if (!truck || !truck->areaDetector) _exit(10);
    const engine::Vec3 bed = truck->areaDetector->BoxCenter();
    for (float side : {-0.4f, 0.4f})
      if (engine::SceneObject* bag = engine::Instantiate(game::TrashBagTemplate(), bed + engine::Vec3(side, 0.f, 0.f),
                                                         engine::QuatIdentity()))
        bag->GetComponent<Quillmoor::TrashBag>()->inventory->AddItem(Quillmoor::InventoryItemType::Paper, 10);
    eng.RunFor(0.5f);
    if (truck->ObjectsInTruck().size() != 2) _exit(11);
    gm->SitInTruck(TruckType::ClientSide);
  }
  // Liveness, not speed (the bench measures the time to durable): the save is on disk before
  // the kill, with nothing else of the frame having run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!engine::Settings::Current().IsDurable() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  kill(getpid(), SIGKILL);
  _exit(5);
}

// Runs the child to its death; false (with a failure) when it did not die by SIGKILL in time.
bool RunChild(const std::string& dir, Trip trip) {
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return false;
  }
  if (pid == 0) TravelThenDie(dir, trip);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the child did not finish in time";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    ADD_FAILURE() << "the child exited with " << WEXITSTATUS(status) << " instead of being killed";
    return false;
  }
  return true;
}

}  // namespace

TEST(SavedVisitKill, TheDepartureAndTheReturnAreOnDiskOnceSyncedBeforeTheirFrameEnds) {
  TempDir dir;
  struct Case {
    Trip trip;
    std::map<std::string, int> stored;
  };
  const Case cases[] = {
      {Trip::Depart,
       {{"HasSavedDeal", 1},
        {"SavedDealSiteIndex", 0},
        {"SavedDealPlastic", 5},
        {"SavedDealPapers", 5},
        {"SavedDealMetals", 5},
        {"SavedDealWoods", 5},
        {"IsFirstDeal", 1}}},
      // Started on what the killed departure left: resumed at the site, then home with the
      // truck's load, which the same save holds (in the warehouse truck).
      {Trip::ReturnHome, {{"HasSavedDeal", 0}, {"PurchasedDeal", 1}, {"TotalSpawnedObjectsTrashBag", 2}, {"TrashBag0Paper", 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trip == Trip::Depart ? "killed at departure" : "killed at the return");
    ASSERT_TRUE(RunChild(dir.Path(), c.trip));
    engine::LogCapture log;
    auto store = engine::Settings::OpenFile(dir.Path() + "/settings.db");
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->MovedAsidePath().empty());
    for (const auto& [key, value] : c.stored) {
      EXPECT_TRUE(store->HasKey(key)) << key;
      EXPECT_EQ(store->GetInt(key, -1), value) << key;
    }
  }
}

// A bought deal survives a kill on the way to the truck: the purchase and the deal it bought
// reach the disk together, and the next run hands the deal back so the truck can take it out.
TEST(SavedVisitKill, ABoughtDealIsOnDiskWithItsPaymentAndTheNextRunRidesOutWithIt) {
  TempDir dir;
  ASSERT_TRUE(RunChild(dir.Path(), Trip::Buy));
  float cashAfterPurchase = 0.f;
  {
    engine::LogCapture log;
    auto store = engine::Settings::OpenFile(dir.Path() + "/settings.db");
    ASSERT_TRUE(store->IsPersistent());
    ASSERT_TRUE(store->HasKey("Cash"));
    cashAfterPurchase = store->GetFloat("Cash");
    EXPECT_LT(cashAfterPurchase, game::NewGameValues().startingCash) << "the payment is not on disk";
    EXPECT_LT(store->GetFloat("Energy"), game::NewGameValues().startingEnergy) << "the bargain's energy";
    const std::map<std::string, int> bought = {{"HasBoughtDeal", 1},    {"IsFirstDeal", 1},
                                               {"SavedDealPlastic", 5}, {"SavedDealPapers", 5},
                                               {"SavedDealMetals", 5},  {"SavedDealWoods", 5}};
    for (const auto& [key, value] : bought) EXPECT_EQ(store->GetInt(key, -1), value) << key;
    EXPECT_EQ(store->GetInt("HasSavedDeal", 0), 0);
  }

  ASSERT_TRUE(RunChild(dir.Path(), Trip::DepartOnBought));
  engine::LogCapture log;
  auto store = engine::Settings::OpenFile(dir.Path() + "/settings.db");
  ASSERT_TRUE(store->IsPersistent());
  const std::map<std::string, int> visit = {
      {"HasSavedDeal", 1},    {"HasBoughtDeal", 0},   {"SavedDealSiteIndex", 0}, {"SavedDealPlastic", 5},
      {"SavedDealPapers", 5}, {"SavedDealMetals", 5}, {"SavedDealWoods", 5},     {"IsFirstDeal", 1}};
  for (const auto& [key, value] : visit) EXPECT_EQ(store->GetInt(key, -1), value) << key;
  EXPECT_EQ(store->GetFloat("Cash"), cashAfterPurchase) << "the restored deal was paid for once";
}
