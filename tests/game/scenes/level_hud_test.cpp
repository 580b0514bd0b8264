/*
 * Loads the Gameplay scene into a test world and checks the level's HUD from three sides. One test
 * compares the level controller's fill images and items with the objects in the scene, one starts
 * a level at a client site and counts the trash that lands, and one compares the screen rectangles
 * of HUD pieces shown together. The tests share a fixture that resets the game's globals around
 * each run, because the controller is reached through a global instance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "game/flow/level_controller.h"
#include "game/flow/spawn_area.h"
#include "game/flow/truck_controller.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/player/trashable_item.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/warehouse_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

using engine::SceneObject;
using Quillmoor::InventoryItemType;
using Quillmoor::LevelController;
using testing_support::TestWorld;

namespace {

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

class LevelInGameplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    game::RegisterScenes(world.Engine().Scenes());
    // The scenes must be registered before one can be loaded by name, and the two steps run before
    // a test body reads LevelController::instance.
    world.Engine().Scenes().Load("Gameplay");
    world.Step(2);
  }
  // TearDown runs while the world member still exists, so the globals are reset before the scene's
  // objects are destroyed.
  void TearDown() override { ResetGlobals(); }
  TestWorld world;
};

TEST_F(LevelInGameplayTest, TheProgressBarsAreWiredAndHiddenAtTheWarehouse) {
  LevelController* level = LevelController::instance.Get();
  ASSERT_NE(level, nullptr);
  SceneObject* panel = world.Scene().Find("HUD/ProgressPanel");
  SceneObject* overall = world.Scene().Find("HUD/OverallFillBG");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(overall, nullptr);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(overall->ActiveSelf());

  // Pairs each image the controller holds with the name of the panel row it should drive, so a
  // failure names the row.
  const std::pair<engine::Image*, const char*> bars[] = {{level->truckFillAmountImage.Get(), "Truck"},
                                                         {level->paperFillAmountImage.Get(), "Paper"},
                                                         {level->metalFillAmountImage.Get(), "Metal"},
                                                         {level->plasticFillAmountImage.Get(), "Plastic"},
                                                         {level->woodFillAmountImage.Get(), "Wood"}};
  for (auto [image, row] : bars) {
    ASSERT_NE(image, nullptr) << row;
    // Comparing addresses shows that the controller points at this very Fill object; two swapped
    // rows would fail here even though both images exist and are empty.
    EXPECT_EQ(&image->Owner(), panel->FindChild(std::string(row) + "/Bar/Fill")) << row;
    EXPECT_EQ(image->fillMethod, engine::FillMethod::Horizontal);
    EXPECT_EQ(image->fillAmount, 0.f);
  }
  // Truck is left out because only the four material rows are expected to carry a label equal to
  // their own name.
  for (const char* material : {"Paper", "Metal", "Plastic", "Wood"}) {
    const SceneObject* label = panel->FindChild(std::string(material) + "/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), material);
  }
  EXPECT_EQ(level->paperFillAmountImage->color, game::MaterialColor("Paper"));
  EXPECT_EQ(level->woodFillAmountImage->color, game::MaterialColor("Wood"));
  ASSERT_NE(level->overallFillAmountImage.Get(), nullptr);
  EXPECT_EQ(&level->overallFillAmountImage->Owner(), overall->FindChild("Bar/Fill"));

  for (const Quillmoor::InventoryItem* item : {level->papers, level->metals, level->plastics, level->woods}) {
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->prefabOfVariants.empty()) << item->itemName;
  }
  // The loop above accepts the four items in any order; these lines catch a field that holds
  // another material's item.
  EXPECT_EQ(level->papers->InventoryItemType, InventoryItemType::Paper);
  EXPECT_EQ(level->metals->InventoryItemType, InventoryItemType::Metal);
  EXPECT_EQ(level->plastics->InventoryItemType, InventoryItemType::Plastic);
  EXPECT_EQ(level->woods->InventoryItemType, InventoryItemType::Wood);
}

// What the game manager does on arrival, with a site's own spawn areas and its truck's load area.
TEST_F(LevelInGameplayTest, ALevelAtASiteDropsTheWholeDealOntoItsGround) {
  LevelController* level = LevelController::instance.Get();
  ASSERT_NE(level, nullptr);
  SceneObject* site = world.Scene().Find("ClientSite1");
  ASSERT_NE(site, nullptr);
  site->SetActive(true);
  std::vector<SpawnArea*> areas;
  // The loop stops at the first missing index, so SpawnArea0, 1 and 3 would give two areas and
  // fail the count below.
  for (int i = 0; SceneObject* a = site->FindChild("SpawnArea" + std::to_string(i)); ++i)
    areas.push_back(a->GetComponent<SpawnArea>());
  ASSERT_EQ(areas.size(), 3u);
  auto* truck = site->FindChild("ClientTruck")->GetComponent<Quillmoor::TruckController>();
  Quillmoor::Deal deal;
  // Five pieces of each of four materials make the 20 expected under Trash; both a lost and a
  // surplus piece fail the test.
  deal.totalPapers = deal.totalMetals = deal.totalPlastics = deal.totalWoods = 5;
  level->StartLevel(truck->areaDetector.Get(), deal, areas);

  world.RunFor(3.f);
  const auto trash = world.Scene().Find("Trash")->GetComponentsInChildren<Quillmoor::TrashableItem>();
  ASSERT_EQ(trash.size(), 20u);
  // The site's own height stands for the ground, so the check holds wherever the site is placed:
  // with the site at height 2, a piece must rest between 2 and 2.4.
  const float ground = site->node().Position().y;
  for (const Quillmoor::TrashableItem* t : trash) {
    const engine::Vec3 p = t->Owner().node().Position();
    EXPECT_GT(p.y, ground) << t->Owner().Path();         // on the yard, not through it
    EXPECT_LT(p.y, ground + 0.4f) << t->Owner().Path();  // and it has come down
  }
  EXPECT_EQ(level->truckFill, 0.f);  // nothing bagged yet
}

}  // namespace

namespace {

// Everything the site's HUD can show at one time, each where the thumbs or eyes expect it:
// no two may cover each other (the truck panel once hid the bag gauge and ran under the
// throw button).
TEST_F(LevelInGameplayTest, TheSitesHudPiecesShownTogetherDoNotOverlap) {
  const char* paths[] = {"HUD/Cash",          "HUD/Energy",         "HUD/Pause",
                         "HUD/TrashBagGauge", "HUD/ProgressPanel",  "HUD/OverallFillBG",
                         "HUD/InteractButton", "HUD/ThrowButton",   "HUD/DropButton",
                         "HUD/MakeBagButton", "HUD/ItemNameBg",     "HUD/StaminaBar",
                         "HUD/TouchControls/JoystickBase", "HUD/TouchControls/LookPad"};
  std::vector<std::pair<const char*, engine::UiRect>> rects;
  for (const char* path : paths) {
    SceneObject* o = world.Scene().Find(path);
    ASSERT_NE(o, nullptr) << path;
    // Activating the piece alone is not enough, since an inactive ancestor would keep it hidden;
    // the walk goes up to the root. Some pieces, such as the progress panel, start out hidden.
    for (SceneObject* up = o; up; up = up->Parent()) up->SetActive(true);
  }
  // All pieces are switched on before this step and measured after it, so the rectangles belong to
  // one and the same frame.
  world.Step();
  for (const char* path : paths)
    rects.push_back({path, world.Scene().Find(path)->GetComponent<engine::RectNode>()->ScreenRect()});
  // Starting j at i + 1 compares each pair once and never a piece with itself: 14 pieces give 91
  // pairs.
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const engine::UiRect& a = rects[i].second;
      const engine::UiRect& b = rects[j].second;
      // The comparisons are strict, so pieces may share an edge: x ranges 0 to 100 and 100 to 200
      // do not overlap, as 100 < 100 is false.
      const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
      EXPECT_FALSE(overlap) << rects[i].first << " overlaps " << rects[j].first;
    }
}

}  // namespace
