#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/data/tuning.h"
#include "game/flow/game_manager.h"
#include "game/scenes/game_manager_setup.h"
#include "game/scenes/laptop_screen.h"
#include "support/test_world.h"

namespace {

// The machines' buy buttons come from the laptop shop, which is built after the game manager:
// they are connected from the shop's references once both exist, each with its machine's
// threshold from tuning.json; a machine without a button is left out.
TEST(MachineUnlocksTest, EachShopButtonGetsItsMachinesThreshold) {
  testing_support::TestWorld world;
  Quillmoor::GameManager* gm = nullptr;
  engine::Button* metal = nullptr;
  world.Load([&](engine::Scene& s) {
    gm = s.CreateObject("GameManager")->AddComponent<Quillmoor::GameManager>();
    game::LaptopShop shop;
    metal = s.CreateObject("Shredder_MetalUnlockButton")->AddComponent<engine::Button>();
    shop.machineUnlockButtons["Shredder_Metal"] = metal;
    shop.machineUnlockButtons["NoSuchMachine"] = s.CreateObject("Other")->AddComponent<engine::Button>();
    game::ConnectMachineUnlocks(*gm, shop);
  });
  int expected = -1;
  for (const game::MachineUnlock& m : game::ShippedTuning().machineUnlocks)
    if (m.machine == "Shredder_Metal") expected = m.totalDealsToUnlock;
  ASSERT_EQ(gm->machineEconomy.size(), 1u);
  EXPECT_EQ(gm->machineEconomy[0].totalDealsToUnlock, expected);
  EXPECT_EQ(expected, 2);
  EXPECT_EQ(gm->machineEconomy[0].unlockButton.Get(), metal);
}

}  // namespace
