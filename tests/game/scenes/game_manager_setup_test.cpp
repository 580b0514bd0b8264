/*
 * Starts the real gameplay scene and follows its game manager through the wiring of sites, truck
 * and HUD, a night's sleep, saved visits with the trip home, and a start at a chosen site. A test
 * first fills the settings store or the start options, then calls LoadGameplay, then runs the
 * world for set times and compares positions, fog, active objects, camera and HUD with what that
 * moment should show. The order matters: the saved visit and the clock are taken up when the scene
 * starts, and the fixture's gm and player are null until LoadGameplay has run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/renderer.h"
#include "engine/settings/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_query.h"
#include "game/flow/bed_interaction.h"
#include "game/flow/client_site.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/player/interaction_ui_controller.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/trashable_item.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/client_sites.h"
#include "game/scenes/game_manager_setup.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

using engine::UiQuery;
using engine::Vec3;
using Quillmoor::GameManager;
using testing_support::TestWorld;

namespace {

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

// The real "Gameplay" scene with its game manager.
class GameManagerSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    game::RegisterScenes(world.Engine().Scenes());
  }
  void TearDown() override { ResetGlobals(); }

  engine::Settings& Store() { return engine::Settings::Current(); }
  // Hands its results over in members because a fatal assertion needs a function returning void.
  // The step at the end lets one frame run, so the tests look at a scene that has started.
  void LoadGameplay() {
    world.Engine().Scenes().Load(game::kGameplayScene);
    gm = GameManager::instance.Get();
    ASSERT_NE(gm, nullptr);
    player = world.Scene().Find("Player")->GetComponent<engine::FirstPersonController>();
    world.Step();
  }
  Vec3 Position() const { return player->node().Position(); }
  // The fog colour stands for the sky in force: the visit test tells a site from the hall by it.
  engine::Vec3 Fog() { return engine::RenderSystem::Get(world.Engine()).Settings().fogColor; }

  TestWorld world;
  GameManager* gm = nullptr;
  engine::FirstPersonController* player = nullptr;
};

TEST_F(GameManagerSceneTest, TheManagerKnowsEverySiteTheWarehouseTruckAndTheHudPieces) {
  LoadGameplay();
  // Fatal, because the loop below indexes the list up to kClientSiteCount.
  ASSERT_EQ(gm->clientSites.size(), static_cast<size_t>(game::kClientSiteCount));
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    Quillmoor::ClientSite* site = gm->clientSites[static_cast<size_t>(i)].Get();
    ASSERT_NE(site, nullptr) << i;
    EXPECT_EQ(site->Owner().Name(), "ClientSite" + std::to_string(i));
    EXPECT_EQ(site->PlayerSpawnPosition.Get(),
              world.Scene().Find("ClientSite" + std::to_string(i) + "/PlayerSpawn"));
    ASSERT_NE(site->truckController.Get(), nullptr) << i;
    EXPECT_EQ(site->truckController->Owner().Name(), "ClientTruck");
    EXPECT_FALSE(site->areas.empty()) << i;
  }
  ASSERT_NE(gm->warehouseTruck.Get(), nullptr);
  EXPECT_EQ(gm->warehouseTruck->Owner().Name(), "WarehouseTruck");
  // Two members differ by one capital letter: warehouseTruckContainer is the truck component
  // itself, wareHouseTruckContainer a scene object with its own name.
  EXPECT_EQ(gm->warehouseTruckContainer.Get(), gm->warehouseTruck.Get());
  EXPECT_EQ(gm->wareHouseTruckContainer->Name(), "WareHouseTruckContainer");
  EXPECT_EQ(gm->transitionImage->Owner().Name(), "TravelFade");
  EXPECT_EQ(gm->transitionImage->color.w, 0.f);
  EXPECT_NE(gm->truckStart.Get(), nullptr);
  EXPECT_EQ(UIManager::instance->SleepWarning.Get(), UiQuery::Find("HUD/SleepWarning"));
  EXPECT_FALSE(UIManager::instance->SleepWarning->ActiveSelf());
  ASSERT_NE(BedInteraction::instance.Get(), nullptr);
  EXPECT_EQ(gm->bedCollider->Owner().Name(), "SleepVolume");
  // The sleeping code and the collider must sit on the same object; the addresses of the owners
  // are compared, not just their names.
  EXPECT_EQ(&BedInteraction::instance->Owner(), &gm->bedCollider->Owner());
}

TEST_F(GameManagerSceneTest, AtNightTheWarningShowsAndTheBedSleepsThePlayerBackToTheResetPoint) {
  Store().SetInt("IsTutorialCompleted", 1);
  // Starting at 20:59 puts nightfall about a second away, so the test can see both the day state
  // right after the load and the change to night.
  Store().SetInt("Hours", 20);
  Store().SetInt("Minutes", 59);
  LoadGameplay();
  EXPECT_FALSE(gm->bedCollider->Enabled());  // day: the bed cannot be used
  EXPECT_FALSE(UiQuery::IsVisible("HUD/SleepWarning"));
  world.RunFor(1.05f);
  ASSERT_TRUE(DayNightCycle::instance->isNight);
  EXPECT_TRUE(gm->bedCollider->Enabled());
  EXPECT_TRUE(UiQuery::IsVisible("HUD/SleepWarning"));

  EXPECT_TRUE(BedInteraction::instance->Interact(&player->Owner()));
  EXPECT_TRUE(UIManager::instance->TransitionScreen->ActiveSelf());
  // A moment after two seconds the player has already been moved while the transition screen is
  // still up, so the jump to the reset point is not seen.
  world.RunFor(2.05f);
  const engine::SceneObject* reset = world.Scene().Find(game::warehouse::kResetSpawnPoint);
  EXPECT_NEAR(glm::distance(Position(), reset->node().Position()), 0.f, 0.05f);
  // A dot product above 0.999 between the two directions allows a turn of about 2.5 degrees.
  EXPECT_GT(glm::dot(player->node().Forward(), reset->node().Forward()), 0.999f);
  EXPECT_TRUE(gm->TransitionScreenActive());
  world.RunFor(21.f);
  EXPECT_EQ(UiQuery::TextOf("HUD/Clock/Day"), "Day 2");
  EXPECT_FALSE(gm->bedCollider->Enabled());
  EXPECT_FALSE(UiQuery::IsVisible("HUD/SleepWarning"));
}

TEST_F(GameManagerSceneTest, ASavedVisitStartsAtItsSiteUnderThatSitesSkyAndTheReturnBringsTheHallBack) {
  Store().SetInt("HasSavedDeal", 1);
  Store().SetInt("SavedDealSiteIndex", 3);
  Store().SetInt("SavedDealPapers", 5);
  // The fog expected in the hall. It must differ during the visit and be matched exactly after the
  // return, which proves the site's sky was both applied and undone.
  const Vec3 hallFog{0.2f, 0.23f, 0.27f};
  LoadGameplay();
  // The site is chosen as soon as the scene has started; the player is moved there later, within
  // the next 1.05 s.
  EXPECT_EQ(gm->currentSite.Get(), gm->clientSites[3].Get());
  world.RunFor(1.05f);
  const engine::SceneObject* spawn = world.Scene().Find("ClientSite3/PlayerSpawn");
  EXPECT_NEAR(glm::distance(Position(), spawn->node().Position()), 0.f, 0.05f);
  for (int i = 0; i < game::kClientSiteCount; ++i)
    EXPECT_EQ(world.Scene().Find("ClientSite" + std::to_string(i))->ActiveInHierarchy(), i == 3) << i;
  EXPECT_FALSE(gm->warehouseTruck->Owner().ActiveSelf());
  EXPECT_NE(Fog(), hallFog);
  // Time to settle after the move: being grounded shows that the spawn point has a floor under it.
  world.RunFor(2.f);
  EXPECT_TRUE(player->IsGrounded());

  gm->SitInTruck(Quillmoor::TruckType::ClientSide);
  // The truck is seen pulling away first; then the fade and the trip home.
  world.RunFor(gm->departureSeconds * 0.5f);
  EXPECT_EQ(engine::Camera::Main(), gm->departureCamera.Get());
  world.RunFor(gm->departureSeconds * 0.5f + 1.05f);
  EXPECT_NE(engine::Camera::Main(), gm->departureCamera.Get());
  const engine::SceneObject* home = world.Scene().Find(game::warehouse::kSpawnPoint);
  EXPECT_NEAR(glm::distance(Position(), home->node().Position()), 0.f, 0.05f);
  EXPECT_EQ(Fog(), hallFog);
  for (int i = 0; i < game::kClientSiteCount; ++i)
    EXPECT_FALSE(world.Scene().Find("ClientSite" + std::to_string(i))->ActiveInHierarchy()) << i;
  EXPECT_TRUE(gm->warehouseTruck->Owner().ActiveSelf());
  // The trip home ends the saved visit; with the flag still set, the next start would resume it.
  EXPECT_EQ(Store().GetInt("HasSavedDeal"), 0);
}

// The departure shot is not the player's view: none of the hands' prompts is on screen over
// it, and they come back as they were once the trip is over.
TEST_F(GameManagerSceneTest, TheDepartureShotShowsNoneOfTheHandsPromptsAndTheTripBringsThemBack) {
  Store().SetInt("HasSavedDeal", 1);
  Store().SetInt("SavedDealSiteIndex", 3);
  Store().SetInt("SavedDealPapers", 5);
  LoadGameplay();
  world.RunFor(3.05f);
  Quillmoor::InteractionUIController* prompts = gm->interactionUI.Get();
  ASSERT_NE(prompts, nullptr) << "the game manager is wired to the hands' buttons";
  prompts->OnAddItemInInventory();  // trash counted into the bag: "Make bag" is offered
  world.Step();
  // Fatal, because the button must be on screen beforehand for its absence during the shot to
  // prove anything.
  ASSERT_TRUE(UiQuery::IsVisible("HUD/MakeBagButton"));

  gm->SitInTruck(Quillmoor::TruckType::ClientSide);
  world.RunFor(gm->departureSeconds * 0.5f);
  ASSERT_EQ(engine::Camera::Main(), gm->departureCamera.Get());
  for (const char* b : {"HUD/InteractButton", "HUD/DropButton", "HUD/ThrowButton", "HUD/MakeBagButton", "HUD/ItemNameBg"})
    EXPECT_FALSE(UiQuery::IsVisible(b)) << b;
  EXPECT_FALSE(gm->playerController->Enabled()) << "nothing is aimed at from a view that is not shown";

  world.RunFor(gm->departureSeconds * 0.5f + 1.05f);
  ASSERT_NE(engine::Camera::Main(), gm->departureCamera.Get());
  EXPECT_TRUE(gm->playerController->Enabled());
  // The bag button returns without another item being added, so the shot hides the prompts and
  // does not reset what they offer.
  EXPECT_FALSE(prompts->PromptsHidden());
  EXPECT_TRUE(UiQuery::IsVisible("HUD/MakeBagButton"));
}

// The first deal's visit as a killed run leaves it: the restart spreads all 20 items again.
TEST_F(GameManagerSceneTest, TheFirstDealsSavedVisitResumesWithAllTwentyItemsLyingAtTheTutorialSite) {
  Store().SetInt("HasSavedDeal", 1);
  Store().SetInt("SavedDealSiteIndex", 0);
  // Five of each of the four kinds make the 20 items counted below.
  for (const char* key : {"SavedDealPlastic", "SavedDealPapers", "SavedDealMetals", "SavedDealWoods"})
    Store().SetInt(key, 5);
  LoadGameplay();
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "Loading Deal"));
  EXPECT_EQ(gm->currentSite.Get(), gm->clientSites[0].Get());
  // Waits for the manager's own travel time plus a small margin, so the test keeps working if that
  // time is changed.
  world.RunFor(gm->TravelWait() + 0.05f);
  const engine::SceneObject* spawn = world.Scene().Find("ClientSite0/PlayerSpawn");
  EXPECT_NEAR(glm::distance(Position(), spawn->node().Position()), 0.f, 0.05f);

  Quillmoor::LevelController* level = Quillmoor::LevelController::instance.Get();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->trashParent.Get(), nullptr);
  EXPECT_EQ(level->trashParent->Name(), "Trash");
  const std::vector<Quillmoor::TrashableItem*> items =
      level->trashParent->GetComponentsInChildren<Quillmoor::TrashableItem>(true);
  EXPECT_EQ(items.size(), 20u);
  // Counted once more over the whole scene: the same 20 means that no item was spawned outside the
  // Trash parent.
  EXPECT_EQ(world.Engine().Scenes().FindObjectsOfType<Quillmoor::TrashableItem>().size(), 20u);
  for (const Quillmoor::TrashableItem* t : items) EXPECT_FALSE(t->IsPicked());
  EXPECT_EQ(level->TotalItems(), 20);
  EXPECT_EQ(level->pickedItems, 0);
  EXPECT_FALSE(gm->HaveDeal());  // a resumed visit is not a bought deal
}

TEST_F(GameManagerSceneTest, ASiteSpawnStillShowsThatSiteWithItsTruck) {
  std::string error;
  // Set before the load, as the scene reads its spawn when it starts. Unlike a saved visit, this
  // leaves the warehouse truck active beside the site's own truck.
  game::GetStartOptions().spawn = *game::ParseSpawn("site:1", error);
  LoadGameplay();
  EXPECT_TRUE(world.Scene().Find("ClientSite1")->ActiveInHierarchy());
  EXPECT_TRUE(world.Scene().Find("ClientSite1/ClientTruck")->ActiveInHierarchy());
  EXPECT_TRUE(gm->warehouseTruck->Owner().ActiveInHierarchy());  // a view, not a visit
}

}  // namespace
