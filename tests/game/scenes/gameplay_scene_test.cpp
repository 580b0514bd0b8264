/*
 * Exercises the gameplay scene from the outside: which objects it holds, where the player stands
 * and how walls stop it, how pausing, settings and touch input behave, and how start options
 * choose the spawn. The fixture registers the scenes with a new TestWorld, and a test then loads
 * the gameplay scene or builds a tiny scene of its own. Input is injected, frames are advanced
 * with Step or RunFor, and results are read back from scene objects, UI paths, settings and the
 * log. Globals outlive a test, so they are reset on both sides of it. A spawn request must be set
 * before the load that uses it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_controls.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/world_label.h"
#include "engine/settings/settings.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_query.h"
#include "game/flow/pause_menu.h"
#include "engine/ui/button.h"
#include "game/flow/ui_manager.h"
#include "game/player/player_controls_settings.h"
#include "game/items/currency_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/toggle_button.h"
#include "game/presentation/touch_controls_view.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

using engine::UiQuery;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// Counts log entries, not occurrences: the comparison adds 0 or 1 per entry, so an entry holding
// the text twice still counts once.
int CountContaining(const engine::LogCapture& log, std::string_view part) {
  int n = 0;
  for (const auto& e : log.Entries()) n += e.message.find(part) != std::string::npos;
  return n;
}

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

// GoogleTest builds a new fixture object for each test, so the world and the injector start fresh.
// The player pointer stays null until LoadGameplay or the test itself sets it, and StandAt and
// Position dereference it unchecked.
class WarehouseGameplayTest : public ::testing::Test {
 protected:
  // Registers the scenes but loads none, which leaves a test room to write settings or start
  // options first.
  void SetUp() override {
    ResetGlobals();
    game::RegisterScenes(world.Engine().Scenes());
  }
  void TearDown() override { ResetGlobals(); }

  // Fetches the controller straight after Load, without a step, so the scene must be built by the
  // time Load returns. A test that loads a scene by another route has to set the player pointer
  // itself.
  void LoadGameplay() {
    world.Engine().Scenes().Load(game::kGameplayScene);
    player = world.Scene().Find("Player")->GetComponent<engine::FirstPersonController>();
  }
  // Stands the player at `at` facing `yaw` degrees and lets it settle on the floor.
  void StandAt(const Vec3& at, float yaw) {
    // The pitch is set to 0 so that the view is level, and the five frames let the controller find
    // the floor before a test measures anything.
    player->node().SetPosition(at);
    player->SetLook(yaw, 0.f);
    world.Step(5);
  }
  // Holds the key for one frame and then runs one frame with it released, so two calls in a row
  // are two separate presses and not one long hold.
  void Press(engine::KeyCode key) {
    input.PressKey(key);
    world.Step(1);
    input.ReleaseKey(key);
    world.Step(1);
  }
  Vec3 Position() const { return player->node().Position(); }

  TestWorld world;
  engine::InputInjector input;
  engine::FirstPersonController* player = nullptr;
};

TEST_F(WarehouseGameplayTest, EveryNamedPartOfTheWarehouseIsThere) {
  LoadGameplay();
  // Paths run from a root object down to the part. The loop below uses EXPECT and prints the path,
  // so one run reports each missing part instead of stopping at the first.
  std::vector<std::string> paths = {
      "Warehouse/Floor",
      "Warehouse/Walls",
      "Warehouse/BigDoor",
      "Warehouse/LaptopDesk/Laptop",
      "Warehouse/LaptopDesk/Laptop/ScreenHinge/Screen",
      "Warehouse/WarehouseTruck/Cab",
      "Warehouse/WarehouseTruck/DoorLeft",
      "Warehouse/WarehouseTruck/DoorRight",
      "Warehouse/WarehouseTruck/WareHouseTruckContainer",
      "Warehouse/SortingMachine/Hopper",
      "Warehouse/SortingMachine/Belt",
      "Warehouse/SortingMachine/Hopper/StartKey",
      "Warehouse/StorageArea",
      "Warehouse/RestCorner/Bed",
      "Warehouse/RestCorner/ResetWarHouseSpawnPoint",
      "Warehouse/HireDesk",
      "Warehouse/DispatchBay",
      "Warehouse/PalletTrolley",
      "Warehouse/WareHouseSpawnPoint",
      "Player/PlayerCamera",
      "HUD/Cash",
      "HUD/Energy",
      "HUD/Crosshair",
      "HUD/ObjectiveBanner",
      "HUD/WarningLayer",
      "HUD/NotificationStrip",
      "HUD/Pause",
      "HUD/PauseMenu/Panel/Resume",
      "HUD/PauseMenu/Panel/Settings",
      "HUD/PauseMenu/Panel/Home",
      "HUD/PauseMenu/SettingsPanel/Music",
      "HUD/PauseMenu/SettingsPanel/Effects",
      "HUD/PauseMenu/SettingsPanel/Touch",
      "HUD/TouchControls/JoystickBase/Knob",
      "UIManager",
  };
  // Each material adds four paths: its basket on the sorting machine and three parts of its own
  // shredder. A new entry in kMaterials is therefore checked without touching this test.
  for (const char* m : game::warehouse::kMaterials) {
    paths.push_back(std::string("Warehouse/SortingMachine/Basket_") + m);
    for (const char* part : {"Intake", "ControlPanel", "ProductChute"})
      paths.push_back(std::string("Warehouse/Shredder_") + m + "/" + part);
  }
  for (const std::string& p : paths) EXPECT_NE(world.Scene().Find(p), nullptr) << p;
  // A start option such as view:corner needs a matching marker, here Warehouse/View_corner, so
  // each name in kSpawnViews must have its object.
  for (std::string_view v : game::kSpawnViews)
    EXPECT_NE(world.Scene().Find("Warehouse/View_" + std::string(v)), nullptr) << v;

  // The camera the renderer picks is the player's.
  engine::SceneObject* cam = world.Scene().FindWithTag("MainCamera");
  // An ASSERT, because the next lines dereference the camera object.
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->Parent(), world.Scene().Find("Player"));
  EXPECT_NE(cam->GetComponent<engine::Camera>(), nullptr);
  EXPECT_EQ(player->GetCamera(), cam->GetComponent<engine::Camera>());

  // The storage area carries its sign.
  bool storageSign = false;
  // The area may carry several labels, so the flag is or-ed over the whole list and one match is
  // enough.
  for (auto* l :
       world.Scene().Find("Warehouse/StorageArea")->GetComponentsInChildren<engine::WorldLabel>(true))
    storageSign |= l->text == "STORAGE";
  EXPECT_TRUE(storageSign);
}

TEST_F(WarehouseGameplayTest, TruckDoorsAreHingedAtTheOuterEdgesOfTheCargoBox) {
  LoadGameplay();
  engine::SceneObject* left = world.Scene().Find("Warehouse/WarehouseTruck/DoorLeft");
  engine::SceneObject* right = world.Scene().Find("Warehouse/WarehouseTruck/DoorRight");
  ASSERT_TRUE(left && right);
  // Swinging a door about its own origin must keep its outer edge in place and move its
  // inner edge out of the doorway.
  auto leafCentre = [](engine::SceneObject* door) {
    // Position is in world space, so this point moves when the door turns about its hinge,
    // although the leaf's place inside the door stays the same.
    return door->FindChild("Panel/Leaf")->node().Position();
  };
  // Taken while the doors are still closed. The checks after the swing compare with these values,
  // so they must be read before the rotations below.
  const Vec3 leftHinge = left->node().Position(), rightHinge = right->node().Position();
  const Vec3 closedLeft = leafCentre(left), closedRight = leafCentre(right);
  EXPECT_LT(leftHinge.x, closedLeft.x);                  // the left leaf reaches right from its hinge
  EXPECT_GT(rightHinge.x, closedRight.x);                // and the right one left
  EXPECT_NEAR(rightHinge.x - leftHinge.x, 2.5f, 0.01f);  // the cargo box is 2.5 m wide
  // The signs mirror each other because the doors do. A leaf centre 0.6 m from its hinge along x
  // lands at 0.6 * cos(100°), about 0.1 m on the far side of the hinge, which is well within the
  // 0.2 m limit checked below.
  left->node().SetLocalEulerAngles({0.f, -100.f, 0.f});
  right->node().SetLocalEulerAngles({0.f, 100.f, 0.f});
  // Exact equality is meant: turning a door must not shift its origin at all.
  EXPECT_EQ(left->node().Position(), leftHinge);
  EXPECT_LT(leafCentre(left).x, leftHinge.x + 0.2f);
  EXPECT_GT(leafCentre(right).x, rightHinge.x - 0.2f);
}

TEST_F(WarehouseGameplayTest, PlayerStartsAtTheSpawnPointAndStandsOnTheFloor) {
  LoadGameplay();
  const engine::SceneObject* spawn = world.Scene().Find(game::warehouse::kSpawnPoint);
  ASSERT_NE(spawn, nullptr);
  // The first 60 frames let the player settle. The second 60 then start from rest, so any further
  // change in height is sinking and not landing.
  world.Step(60);
  EXPECT_TRUE(player->IsGrounded());
  EXPECT_NEAR(Position().y, 0.f, 0.05f);
  EXPECT_NEAR(Position().x, spawn->node().Position().x, 1e-3f);
  EXPECT_NEAR(Position().z, spawn->node().Position().z, 1e-3f);
  const float y = Position().y;
  world.Step(60);
  // Much tighter than the floor check above: a slow slide of a millimetre would pass 0.05 but
  // fails here.
  EXPECT_NEAR(Position().y, y, 1e-4f) << "the player sinks or falls";
  // Facing down the hall, as the spawn point does.
  const Vec3 f = player->node().Forward();
  // Both directions are flattened to the floor plane, so pitch plays no part. A dot product of
  // 0.999 allows about 2.5 degrees between them.
  const Vec3 sf = spawn->node().Forward();
  EXPECT_GT(glm::dot(glm::normalize(Vec3(f.x, 0.f, f.z)), glm::normalize(Vec3(sf.x, 0.f, sf.z))), 0.999f);
}

TEST_F(WarehouseGameplayTest, ForwardInputWalksThePlayerForward) {
  LoadGameplay();
  // Settling comes before the start position is taken, otherwise the last bit of falling would
  // count as drift.
  world.Step(30);
  const Vec3 start = Position();
  const Vec3 forward = glm::normalize(Vec3(player->node().Forward().x, 0.f, player->node().Forward().z));
  // The axis keeps its value on each frame until it is cleared, so the player walks for the whole
  // second.
  input.SetAxis("Vertical", 1.f);
  world.RunFor(1.f);
  input.ClearAxis("Vertical");
  const Vec3 moved = Position() - start;
  // Splits the movement into the part along the heading and the rest, so speed and drift can be
  // judged apart.
  const float along = glm::dot(moved, forward);
  // The band leaves room for speeding up and for frame rounding. At 4 m/s, one second has to cover
  // between 3.2 and 4.4 m.
  EXPECT_GT(along, game::kPlayerWalkSpeed * 0.8f);
  EXPECT_LT(along, game::kPlayerWalkSpeed * 1.1f);
  EXPECT_LT(glm::length(moved - forward * along), 0.05f);  // no drift sideways or down
}

// One wall to walk into. The start must be free floor less than 8 m from the wall, because the
// test walks for two seconds.
struct WallCase {
  const char* name;
  Vec3 start;
  // Yaw 0 looks along -Z and the angle grows towards -X, so 90 faces the left wall, 180 the front
  // and 270 the right.
  float yaw;     // facing the wall
  // Has unit length, so its negative can be used directly to measure the distance towards the
  // wall.
  Vec3 normal;   // into the hall
  float wallAt;  // the wall's inner face along -normal
};

// Joins the scene fixture with a parameter, so the warehouse is loaded anew for each wall.
class WallTest : public WarehouseGameplayTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, WalkingIntoAWallStopsAtIt) {
  const WallCase& c = GetParam();
  LoadGameplay();
  StandAt(c.start, c.yaw);
  input.SetAxis("Vertical", 1.f);
  world.RunFor(2.f);  // 8 m of walking, more than the distance to the wall
  input.ClearAxis("Vertical");
  // The capsule's surface rests on the wall's face, never beyond it.
  const float distance = glm::dot(Position(), -c.normal) - c.wallAt;
  // The distance is signed: it is negative while the player's centre is on the hall side of the
  // face. With a radius of 0.4 the two checks accept -0.7 to -0.35, which is contact give or take
  // a small gap.
  EXPECT_LT(distance, -player->radius + 0.05f) << "the player went into or through the wall";
  EXPECT_GT(distance, -player->radius - 0.3f) << "the player stopped short of the wall";
  // Pushing against a wall must not lift the player or press it through the floor.
  EXPECT_NEAR(Position().y, 0.f, 0.05f);
}

// Distances from the hall's centre to the inner faces of the walls, which lie 0.2 inside half the
// nominal size. A width of 40 would give 19.8.
constexpr float kHalfW = game::warehouse::kWidth * 0.5f - 0.2f,
                kHalfD = game::warehouse::kDepth * 0.5f - 0.2f;
// The function at the end turns the case name into the last part of the test name, so names must
// be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Hall, WallTest,
    ::testing::Values(WallCase{"Back", {0.f, 0.f, -12.5f}, 0.f, {0.f, 0.f, 1.f}, kHalfD},
                      WallCase{"Left", {-17.5f, 0.f, 7.f}, 90.f, {1.f, 0.f, 0.f}, kHalfW},
                      WallCase{"Right", {17.5f, 0.f, -3.f}, 270.f, {-1.f, 0.f, 0.f}, kHalfW},
                      WallCase{"Front", {-6.f, 0.f, 12.f}, 180.f, {0.f, 0.f, -1.f}, kHalfD},
                      // At the door's centre: the dispatch truck stands in the bay to its left.
                      WallCase{"BigDoor", {game::warehouse::kDoorCenterX, 0.f, 12.f}, 180.f, {0.f, 0.f, -1.f}, kHalfD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WarehouseGameplayTest, PauseResumeSettingsAndHomeThroughTheButtons) {
  LoadGameplay();
  world.Step(10);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/PauseMenu"));
  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  // A click takes effect at once. The state is checked right after it, with no frame in between,
  // and that holds for the other menu clicks in this test too.
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/PauseMenu/Panel/Resume"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/Pause"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/PauseMenu/SettingsPanel"));

  // Paused, the player neither walks nor turns.
  const Vec3 at = Position();
  const float yaw = player->Yaw();
  // Both inputs are held over 30 frames. Frames still run while the time scale is 0, so the
  // controller has to ignore the input for the exact comparisons below to hold.
  input.SetAxis("Vertical", 1.f);
  input.SetAxis("Mouse X", 5.f);
  world.Step(30);
  input.ClearAxis("Vertical");
  input.ClearAxis("Mouse X");
  EXPECT_EQ(Position(), at);
  EXPECT_EQ(player->Yaw(), yaw);

  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Resume"));
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/PauseMenu"));
  EXPECT_TRUE(UiQuery::IsVisible("HUD/Pause"));
  // Pausing must hand both controls back, not just restart time.
  EXPECT_TRUE(player->movementEnabled);
  EXPECT_TRUE(player->lookEnabled);

  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Settings"));
  EXPECT_TRUE(UiQuery::IsVisible("HUD/PauseMenu/SettingsPanel/Music"));
  // The settings panel covers the pause panel: its buttons are out of reach.
  EXPECT_FALSE(UiQuery::Click("HUD/PauseMenu/Panel/Home"));
  // Back leaves the settings and returns to the pause panel; the game stays paused, as the time
  // scale shows.
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/SettingsPanel/Back"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/PauseMenu/SettingsPanel"));
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);

  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Home"));
  // Home restores the time scale within the click itself, while the change of scene is checked
  // after the next frame.
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  world.Step(1);
  EXPECT_EQ(world.Engine().Scenes().ActiveName(), game::kMainMenuScene);
}

TEST_F(WarehouseGameplayTest, EscapeTogglesThePause) {
  LoadGameplay();
  world.Step(5);
  Press(engine::KeyCode::Escape);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/PauseMenu/Panel"));
  // The release frame inside Press makes this a new press, so the same key now closes the menu.
  Press(engine::KeyCode::Escape);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/PauseMenu"));
}

TEST_F(WarehouseGameplayTest, TheCursorIsHeldWhilePlayingAndFreedByThePauseAndTheMenu) {
  LoadGameplay();
  world.Step(2);
  EXPECT_TRUE(engine::Cursor::Locked());
  Press(engine::KeyCode::Escape);
  EXPECT_FALSE(engine::Cursor::Locked());
  Press(engine::KeyCode::Escape);
  EXPECT_TRUE(engine::Cursor::Locked());
  // The game is running again here, so it is leaving the scene that must free the cursor and not
  // the pause.
  world.Engine().Scenes().Load("Main Menu");
  world.Step(1);
  EXPECT_FALSE(engine::Cursor::Locked());
}

TEST_F(WarehouseGameplayTest, GoingToTheBackgroundPausesAndComingBackWaitsForThePlayer) {
  LoadGameplay();
  world.Step(5);
  // The pause has to be in force when this call returns, as no frame is stepped before the check.
  world.Engine().SendApplicationPause(true);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/PauseMenu/Panel/Resume"));
  // Returning to the foreground must not resume by itself. Time stays at 0 until Resume is
  // clicked.
  world.Engine().SendApplicationPause(false);
  world.Step(1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Resume"));
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(WarehouseGameplayTest, ResumeGivesBackTheControlThePlayerHadBeforeThePause) {
  LoadGameplay();
  world.Step(5);
  player->movementEnabled = false;  // as a tutorial step may leave it
  // The first press pauses and the second resumes. Resuming has to restore what was saved:
  // movement was off and stays off, look was on and comes back on. Switching both on regardless
  // would fail here.
  Press(engine::KeyCode::Escape);
  Press(engine::KeyCode::Escape);
  EXPECT_FALSE(player->movementEnabled);
  EXPECT_TRUE(player->lookEnabled);
}

TEST_F(WarehouseGameplayTest, LeavingTheScenePausedDoesNotLeaveTimeFrozen) {
  LoadGameplay();
  world.Step(5);
  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  // Leaves without Resume or Home. The time scale is global and outlives the scene, so the scene's
  // own end has to put it back to 1.
  world.Engine().Scenes().Load(game::kMainMenuScene);
  world.Step(1);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(WarehouseGameplayTest, SettingsSwitchesShowAndWriteTheAudioPreferences) {
  // Stored before the load so that the switches start from it. IsSFXOn is left unset, which shows
  // that effects default to on.
  engine::Settings::Current().SetInt("IsMusicOn", 0);
  LoadGameplay();
  world.Step(5);
  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Settings"));
  PlayerControlsSettings* menu = PlayerControlsSettings::instance.Get();
  ASSERT_TRUE(menu && menu->music && menu->sfx);
  EXPECT_FALSE(menu->music->isOn);  // shows the stored preference
  EXPECT_TRUE(menu->sfx->isOn);

  // Each click flips one switch: music goes from 0 to 1 and effects from on to 0.
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/SettingsPanel/Music"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/SettingsPanel/Effects"));
  // The fallback of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(engine::Settings::Current().GetInt("IsMusicOn", -1), 1);
  EXPECT_EQ(engine::Settings::Current().GetInt("IsSFXOn", -1), 0);
  AudioManager* audio = AudioManager::instance.Get();
  ASSERT_TRUE(audio && audio->AudioMixer);
  float musicDb = -1.f, sfxDb = 1.f;
  ASSERT_TRUE(audio->AudioMixer->GetFloat(audio->musicGroupVolumeName, musicDb));
  ASSERT_TRUE(audio->AudioMixer->GetFloat(audio->sfxGroupVolumeName, sfxDb));
  // The mixer holds decibels, so the expected values go through the manager's own conversion: full
  // volume for music, zero for effects.
  EXPECT_NEAR(musicDb, AudioManager::VolumeToDecibels(1.f), 1e-3f);
  EXPECT_NEAR(sfxDb, AudioManager::VolumeToDecibels(0.f), 1e-3f);
  // The knob slides although game time stands still.
  world.Step(30);
  auto* knob = world.Scene().Find("HUD/PauseMenu/SettingsPanel/Music/Knob")->GetComponent<engine::RectNode>();
  // On is the right-hand end of the switch, and 30 frames are enough for the slide to finish.
  EXPECT_NEAR(knob->anchoredPosition.x, menu->music->rightLocalPos.x, 1e-3f);
}

TEST_F(WarehouseGameplayTest, TouchControlsStartOffOnDesktopAndTheFirstTouchDrawsAndDrivesThem) {
  LoadGameplay();
  world.Step(5);
  auto* view = world.Scene().Find("HUD")->GetComponent<TouchControlsView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsOn());
  EXPECT_FALSE(UiQuery::IsVisible("HUD/TouchControls"));

  input.TouchDown(1, {900.f, 700.f});  // anywhere: only switches the rig on
  world.Step(1);
  // This finger is lifted before the next one lands, so the walk measured below comes from touch 2
  // alone.
  input.TouchUp(1, {900.f, 700.f});
  world.Step(1);
  EXPECT_TRUE(view->IsOn());
  EXPECT_TRUE(UiQuery::IsVisible("HUD/TouchControls/JoystickBase/Knob"));

  // A thumb on the left half pushed up walks the player forward and moves the knob up.
  const Vec3 start = Position();
  const Vec3 forward = glm::normalize(Vec3(player->node().Forward().x, 0.f, player->node().Forward().z));
  input.TouchDown(2, {300.f, 300.f});
  world.Step(1);
  // Touch y grows upwards, so going from 300 to 600 with x unchanged is a straight push up. That
  // is why the knob's x must stay at 0.
  input.TouchMove(2, {300.f, 600.f});
  world.Step(30);
  auto* knob = world.Scene().Find("HUD/TouchControls/JoystickBase/Knob")->GetComponent<engine::RectNode>();
  EXPECT_GT(knob->anchoredPosition.y, 50.f);
  EXPECT_NEAR(knob->anchoredPosition.x, 0.f, 1e-3f);
  EXPECT_GT(glm::dot(Position() - start, forward), 1.f);
  input.TouchUp(2, {300.f, 600.f});
  world.Step(2);
  // Lifting the thumb sends the knob back to its centre.
  EXPECT_NEAR(knob->anchoredPosition.y, 0.f, 1e-3f);

  // The settings switch turns it off again.
  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Settings"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/SettingsPanel/Touch"));
  EXPECT_FALSE(view->IsOn());
  EXPECT_FALSE(UiQuery::IsVisible("HUD/TouchControls"));
  // And it stays off: the next touch does not overrule the player's choice.
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/SettingsPanel/Back"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Resume"));
  input.TouchDown(3, {300.f, 300.f});
  world.Step(2);
  input.TouchUp(3, {300.f, 300.f});
  world.Step(1);
  EXPECT_FALSE(view->IsOn());
}

// --- start options -----------------------------------------------------------------------

struct SpawnCase {
  const char* text;
  // When false, the test looks at the error text alone and the fields after this one are not
  // compared.
  bool ok;
  game::SpawnRequest::Kind kind;
  int site;
  const char* view;
};

// Parsing needs no scene, so this suite does without the world fixture.
class SpawnParseTest : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(SpawnParseTest, ParsesOrRefusesWithOneLine) {
  const SpawnCase& c = GetParam();
  std::string error;
  auto r = game::ParseSpawn(c.text, error);
  // An ASSERT, so that an unexpected refusal ends the test before the empty result is
  // dereferenced.
  ASSERT_EQ(r.has_value(), c.ok) << error;
  if (c.ok) {
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->site, c.site);
    EXPECT_EQ(r->view, c.view);
    EXPECT_TRUE(error.empty());
  } else {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The message must quote the refused text in single quotes. Even the empty text has to appear,
    // as ''.
    EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
  }
}

using K = game::SpawnRequest::Kind;
// Sites run from 0 to 3, so 4 and -1 fall outside. The other refusals cover a missing number,
// trailing letters, a space, a number too large for a 32-bit int, an unknown view, a capital
// letter and empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, SpawnParseTest,
    ::testing::Values(
        SpawnCase{"warehouse", true, K::Warehouse, 0, ""}, SpawnCase{"site:0", true, K::Site, 0, ""},
        SpawnCase{"site:3", true, K::Site, 3, ""}, SpawnCase{"view:corner", true, K::View, 0, "corner"},
        SpawnCase{"view:door", true, K::View, 0, "door"}, SpawnCase{"site:4", false, K::Site, 0, ""},
        SpawnCase{"site:-1", false, K::Site, 0, ""}, SpawnCase{"site:", false, K::Site, 0, ""},
        SpawnCase{"site:1x", false, K::Site, 0, ""}, SpawnCase{"site: 1", false, K::Site, 0, ""},
        SpawnCase{"site:99999999999", false, K::Site, 0, ""}, SpawnCase{"view:roof", false, K::View, 0, ""},
        SpawnCase{"Warehouse", false, K::Warehouse, 0, ""}, SpawnCase{"", false, K::Warehouse, 0, ""}),
    [](const auto& info) {
      // The index keeps the names apart once other characters have become underscores: site:-1 and
      // site: 1 both turn into site__1, but are named 6_site__1 and 9_site__1.
      std::string n = std::to_string(info.index) + "_";
      for (char ch : std::string(info.param.text)) n += std::isalnum(ch) ? ch : '_';
      return n;
    });

// For text that ParseSpawn accepts: the result is dereferenced without a check.
game::SpawnRequest Request(const std::string& text) {
  std::string error;
  return *game::ParseSpawn(text, error);
}

TEST_F(WarehouseGameplayTest, ASiteSpawnWithoutThatSiteWarnsOnceAndStartsInTheWarehouse) {
  // The scene built below has a spawn point but no ClientSite2, so the request cannot be met.
  game::GetStartOptions().spawn = Request("site:2");
  auto build = [](engine::Scene& s) {
    s.CreateObject(game::warehouse::kSpawnPoint)->node().SetPosition({3.f, 0.f, 4.f});
    // An empty result means that the player was not placed at a site.
    EXPECT_FALSE(game::PlacePlayerAtStart(s, game::BuildPlayer(s)).has_value());
  };
  world.Load(build);
  player = world.Scene().Find("Player")->GetComponent<engine::FirstPersonController>();
  EXPECT_EQ(Position(), Vec3(3.f, 0.f, 4.f));
  EXPECT_EQ(CountContaining(world.Log(), "no such spawn point 'ClientSite2/PlayerSpawn'"), 1);
  // Loaded again (Home, then Continue): the request was used up, no second warning.
  world.Load(build);
  // The log still holds the first load's warning, so a count of 1 means the second load added
  // none.
  EXPECT_EQ(CountContaining(world.Log(), "no such spawn point"), 1);
}

TEST_F(WarehouseGameplayTest, TheClientSitesAreBuiltButSwitchedOffInTheWarehouse) {
  LoadGameplay();
  // The sites are found even though they are inactive, so a null here means that a site was not
  // built.
  for (int i = 0; i < game::kClientSiteCount; ++i) {
    engine::SceneObject* site = world.Scene().Find("ClientSite" + std::to_string(i));
    ASSERT_NE(site, nullptr) << i;
    EXPECT_FALSE(site->ActiveInHierarchy()) << i;
    EXPECT_NE(world.Scene().Find("ClientSite" + std::to_string(i) + "/PlayerSpawn"), nullptr) << i;
  }
}

TEST_F(WarehouseGameplayTest, StartingAtASiteShowsThatSiteAndStandsThePlayerOnItsGround) {
  game::GetStartOptions().spawn = Request("site:2");
  LoadGameplay();
  const engine::SceneObject* spawn = world.Scene().Find("ClientSite2/PlayerSpawn");
  ASSERT_NE(spawn, nullptr);
  // Compared before any frame runs, so this is the placement itself. The 60 frames further down
  // then show that there is ground under it.
  EXPECT_EQ(Position(), spawn->node().Position());
  for (int i = 0; i < game::kClientSiteCount; ++i)
    EXPECT_EQ(world.Scene().Find("ClientSite" + std::to_string(i))->ActiveInHierarchy(), i == 2) << i;
  world.Step(60);
  EXPECT_TRUE(player->IsGrounded());
  EXPECT_NEAR(Position().y, spawn->node().Position().y, 0.05f);
  EXPECT_EQ(CountContaining(world.Log(), "no such spawn point"), 0);
}

TEST_F(WarehouseGameplayTest, ASiteSpawnPutsThePlayerAtThatSitesSpawnPoint) {
  game::GetStartOptions().spawn = Request("site:1");
  world.Load([](engine::Scene& s) {
    s.CreateObject("Warehouse");
    engine::SceneObject* site = s.CreateObject("ClientSite1");
    site->node().SetPosition({200.f, 0.f, 40.f});
    engine::SceneObject* spawn = s.CreateObject("PlayerSpawn", site);
    // Relative to the site, which is not rotated: 200 + 1, 0 + 0.5 and 40 + 2 give the world
    // position (201, 0.5, 42) expected below.
    spawn->node().SetLocalPosition({1.f, 0.5f, 2.f});
    spawn->node().SetLocalEulerAngles({0.f, 90.f, 0.f});
    // An empty result does not compare equal to 1, so this checks both that a site was used and
    // which one.
    EXPECT_EQ(game::PlacePlayerAtStart(s, game::BuildPlayer(s)), 1);
  });
  player = world.Scene().Find("Player")->GetComponent<engine::FirstPersonController>();
  EXPECT_EQ(Position(), Vec3(201.f, 0.5f, 42.f));
  world.Step(1);
  EXPECT_NEAR(player->Yaw(), 90.f, 1e-3f);
  EXPECT_EQ(CountContaining(world.Log(), "no such spawn point"), 0);
}

TEST_F(WarehouseGameplayTest, AViewSpawnTakesThatViewsHeadingAndPitch) {
  game::GetStartOptions().spawn = Request("view:corner");
  LoadGameplay();
  world.Step(2);
  const engine::SceneObject* view = world.Scene().Find("Warehouse/View_corner");
  const Vec3 want = view->node().Forward();
  // The camera's direction is compared in full, so one dot product covers heading and pitch
  // together.
  const Vec3 got = player->GetCamera()->node().Forward();
  EXPECT_GT(glm::dot(want, got), 0.999f);
  EXPECT_NEAR(Position().x, view->node().Position().x, 1e-3f);
  EXPECT_NEAR(Position().z, view->node().Position().z, 1e-3f);
}

}  // namespace

// Stands outside the unnamed namespace, yet can use the fixture because both are in the same file.
TEST_F(WarehouseGameplayTest, EverySettingsSwitchShowsTheStateItIsIn) {
  LoadGameplay();
  world.Step(2);
  for (const char* name : {"Music", "Effects", "Touch"}) {
    const std::string base = std::string("HUD/PauseMenu/SettingsPanel/") + name;
    auto* toggle = UiQuery::Find(base)->GetComponent<ToggleButton>();
    ASSERT_NE(toggle, nullptr) << name;
    // The menu is closed here, so nothing in it is visible. The objects' own active flags are
    // compared instead.
    EXPECT_EQ(UiQuery::Find(base + "/On")->ActiveSelf(), toggle->isOn) << name;
    EXPECT_EQ(UiQuery::Find(base + "/Off")->ActiveSelf(), !toggle->isOn) << name;
  }
}

namespace {

TEST_F(WarehouseGameplayTest, TheClockPillStaysOutOfSightUntilTheClockFirstRuns) {
  LoadGameplay();  // a new player: the clock waits for the tutorial
  world.Step(30);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/Clock"));
  // Written while the scene is already running: the clock has to notice it within two frames,
  // without a reload.
  engine::Settings::Current().SetInt("IsTutorialCompleted", 1);
  world.Step(2);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/Clock"));
  EXPECT_EQ(UiQuery::TextOf("HUD/Clock/Time"), "09:00 AM");
}

TEST_F(WarehouseGameplayTest, TheHudShowsTheClockAndRegistersTheBargainPanelAndTransitionScreen) {
  // Set before the load this time, so the clock shows its first time after a single frame.
  engine::Settings::Current().SetInt("IsTutorialCompleted", 1);
  LoadGameplay();
  world.Step();
  EXPECT_EQ(UiQuery::TextOf("HUD/Clock/Time"), "09:00 AM");
  EXPECT_EQ(UiQuery::TextOf("HUD/Clock/Day"), "Day 1");
  UIManager* registry = UIManager::instance.Get();
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(registry->bargain.Get(), nullptr);
  ASSERT_NE(registry->TransitionScreen.Get(), nullptr);
  // The registry must point at the very objects on the HUD, and these are found although both are
  // switched off.
  EXPECT_EQ(registry->bargain.Get(), UiQuery::Find("HUD/BargainPanel"));
  EXPECT_EQ(registry->TransitionScreen.Get(), UiQuery::Find("HUD/TransitionScreen"));
  EXPECT_FALSE(registry->bargain->ActiveSelf());
  EXPECT_FALSE(registry->TransitionScreen->ActiveSelf());
  // Drawn over everything else on the HUD.
  engine::SceneObject* hud = world.Scene().Find("HUD");
  // The last child is drawn last, so the transition screen has to stay at the end of the HUD's
  // children.
  EXPECT_EQ(hud->node().Children().back(), &registry->TransitionScreen->node());
  // The cab's "make a bag first" refusal pulses the HUD's make-bag button.
  ASSERT_NE(registry->createTrashBag.Get(), nullptr);
  // The registry holds a component here, so its owner is compared with the button object.
  EXPECT_EQ(&registry->createTrashBag->Owner(), UiQuery::Find("HUD/MakeBagButton"));
}

}  // namespace
