/*
 * Exercises picking up, carrying, dropping and throwing in the loaded gameplay scene, with the
 * game's own HUD, and ends with a throw measured in the smaller world of InteractionTest. The
 * scene tests put an item 1.6 m along the camera's view and run a frame so the hands can aim at it
 * before anything is checked or pressed. Input then arrives by HUD clicks, injected keys or direct
 * calls on the controller. Picking up and letting go take effect inside the call, while button
 * visibility and the body's velocity are read after further frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_query.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/player/interaction_ui_controller.h"
#include "game/player/pickable_item.h"
#include "game/player/player_interaction_controller.h"
#include "game/scenes/interaction_hud.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "game/scenes/trash_templates.h"
#include "game/support/game_globals.h"
#include "interaction_fixture.h"
#include "support/physics_blocks.h"
#include "support/test_world.h"

namespace interaction_test {
namespace {

using engine::UiQuery;
using engine::Vec3;

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

class GameplayInteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Globals are reset before the scene loads, so nothing an earlier test left behind is seen by
    // objects as they are created. The scenes must be registered before one can be loaded by name,
    // and hands and camera can only be looked up once Load has built the Player.
    ResetGlobals();
    game::RegisterScenes(world.Engine().Scenes());
    world.Engine().Scenes().Load(game::kGameplayScene);
    engine::SceneObject* p = world.Scene().Find("Player");
    hands = p->GetComponent<Quillmoor::PlayerInteractionController>();
    camera = p->GetComponentInChildren<engine::Camera>(true);
    world.Step(5);
  }
  void TearDown() override {
    // Keys are let go first and a frame is run so the release is processed while the scene still
    // exists; the globals are reset last, after that frame can no longer write to them.
    input.ReleaseAll();
    world.Step();
    ResetGlobals();
  }

  // A described crate floating 1.6 m along the view.
  Carriable* CrateInView() {
    engine::SceneObject* o = world.Scene().CreateObject("TestCrate");
    o->node().SetPosition(camera->Position() + camera->Forward() * 1.6f);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetMass(3.f);
    // Without gravity the crate stays on the aim line however many frames a test runs before
    // picking it up.
    rb->SetUseGravity(false);
    // The description supplies the two HUD labels: the name as written here and the type shown as
    // "SortingBox".
    auto* d = o->AddComponent<InteractableItemDescription>();
    d->itemName = "Test crate";
    d->itemType = Quillmoor::ItemsType::SortingBox;
    return o->AddComponent<Carriable>();
  }
  // The key is held for one frame and released for another, so both edges are seen and the next
  // Tap starts from a key that is up.
  void Tap(engine::KeyCode key) {
    input.PressKey(key);
    world.Step();
    input.ReleaseKey(key);
    world.Step();
  }

  testing_support::TestWorld world;
  engine::InputInjector input;
  Quillmoor::PlayerInteractionController* hands = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(GameplayInteractionTest, ThePlayersHandsAndTheirButtonsAreInTheScene) {
  ASSERT_NE(hands, nullptr);
  EXPECT_FLOAT_EQ(hands->rayDistance, game::kInteractRayDistance);
  // Force divided by force per second gives the seconds a full charge takes, so changing either
  // value alone breaks the agreement with kThrowChargeSeconds.
  EXPECT_NEAR(hands->maxForce / hands->forceFillSpeed, game::kThrowChargeSeconds, 1e-5f);
  ASSERT_NE(hands->moveableHolder.Get(), nullptr);
  ASSERT_NE(hands->moveableHolderSortingBox.Get(), nullptr);
  // Both holders hang directly under the camera, which makes a carried item follow the view.
  EXPECT_EQ(hands->moveableHolder->Parent(), &camera->Owner());
  EXPECT_EQ(hands->moveableHolderSortingBox->Parent(), &camera->Owner());
  EXPECT_EQ(hands->_camera.Get(), camera);
  for (const char* path : {"HUD/InteractButton", "HUD/DropButton", "HUD/ThrowButton", "HUD/ThrowButton/Gauge",
                           "HUD/ThrowButton/Gauge/Fill", "HUD/MakeBagButton", "HUD/ItemNameBg",
                           "HUD/ItemNameBg/ItemName", "HUD/ItemNameBg/ItemType"}) {
    // Find returns an object even while it is hidden, so a misspelled or missing path fails here
    // and a prompt left showing at the start fails on the next check.
    EXPECT_NE(UiQuery::Find(path), nullptr) << path;
    EXPECT_FALSE(UiQuery::IsVisible(path)) << path;
  }
  auto* ui = world.Scene().Find("HUD/Interaction")->GetComponent<Quillmoor::InteractionUIController>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->playerController.Get(), hands);
  EXPECT_EQ(ui->throwBGImage->OwnerPtr(), UiQuery::Find("HUD/ThrowButton/Gauge"));
  EXPECT_EQ(hands->ItemNameBg.Get(), UiQuery::Find("HUD/ItemNameBg"));
}

TEST_F(GameplayInteractionTest, AimingAtACrateOffersItAndTheButtonsCarryAndThrowIt) {
  Carriable* crate = CrateInView();
  world.Step();
  EXPECT_TRUE(hands->isInteracting);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/InteractButton"));
  EXPECT_TRUE(UiQuery::IsVisible("HUD/ItemNameBg"));
  EXPECT_EQ(UiQuery::TextOf("HUD/ItemNameBg/ItemName"), "Test crate");
  EXPECT_EQ(UiQuery::TextOf("HUD/ItemNameBg/ItemType"), "SortingBox");

  // The click picks the crate up before it returns, so the hands are checked at once; the buttons
  // are checked only after another frame.
  ASSERT_TRUE(UiQuery::Click("HUD/InteractButton"));
  EXPECT_EQ(hands->_currentPickedItem.Get(), crate);
  EXPECT_EQ(crate->node().Parent(), &hands->moveableHolder->node());
  world.Step();
  EXPECT_TRUE(UiQuery::IsVisible("HUD/ThrowButton"));
  EXPECT_TRUE(UiQuery::IsVisible("HUD/DropButton"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/InteractButton"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/ItemNameBg"));

  // Half a charge on the touch button, then let go.
  ASSERT_TRUE(UiQuery::Press("HUD/ThrowButton"));
  // Half the charge time should fill half the gauge; the 0.03 tolerance absorbs the rounding to
  // whole frames.
  world.RunFor(game::kThrowChargeSeconds * 0.5f);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/ThrowButton/Gauge"));
  const float fill = UiQuery::Find("HUD/ThrowButton/Gauge/Fill")->GetComponent<engine::Image>()->fillAmount;
  EXPECT_NEAR(fill, 0.5f, 0.03f);
  UiQuery::Release();
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(crate->node().Parent(), nullptr);
  // Letting go detaches the crate immediately, but its speed comes from the physics steps, so a
  // few frames must pass before it is measured.
  world.Step(3);
  EXPECT_GT(glm::length(crate->_rigidBody->Velocity()), 1.f);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/ThrowButton"));
}

// At the laptop the player is switched off: what it was aiming at lets go, so no Use button
// or labels hang over the laptop's screen.
TEST_F(GameplayInteractionTest, SwitchingThePlayerOffPutsAwayTheAimAndItsButton) {
  Carriable* crate = CrateInView();
  world.Step();
  ASSERT_TRUE(UiQuery::IsVisible("HUD/InteractButton"));
  // CrateInView adds no outline, so the highlight is checked only if the crate has one.
  ASSERT_TRUE(crate->outline.Get() == nullptr || crate->outline->Enabled());
  hands->Owner().SetActive(false);
  world.Step();
  EXPECT_FALSE(hands->isInteracting);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/InteractButton"));
  EXPECT_FALSE(UiQuery::IsVisible("HUD/ItemNameBg"));
  hands->Owner().SetActive(true);
  world.Step(2);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/InteractButton"));  // still aimed at when back
}

// A bag that has gone to sleep on the floor is carried off and thrown: it flies, every time.
TEST_F(GameplayInteractionTest, ASleepingBagPickedUpAndThrownFlies) {
  engine::SceneObject* bag = engine::Instantiate(game::TrashBagTemplate());
  auto* rb = bag->GetComponent<engine::Rigidbody>();
  bag->node().SetPosition(camera->Position() + camera->Forward() * 1.6f);
  // Three rounds with the same bag show that a throw still works on a body that has already been
  // carried, thrown and come to rest.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    world.RunFor(4.f);  // lands in view and goes to sleep
    ASSERT_TRUE(rb->IsSleeping() || glm::length(rb->Velocity()) < 0.01f);
    // Aim at it where it lies and pick it up.
    const engine::Vec3 to = glm::normalize(bag->node().Position() - camera->Position());
    // The bag has fallen out of the centre of the view, so the look is turned along the direction
    // to it, given as yaw and pitch in degrees.
    hands->Owner().GetComponent<engine::FirstPersonController>()->SetLook(
        engine::YawDegrees(to), engine::PitchDegrees(to));
    world.Step(2);
    ASSERT_TRUE(hands->isInteracting);
    hands->Interact();
    ASSERT_EQ(hands->_currentPickedItem.Get(), bag->GetComponent<Quillmoor::PickableItem>());
    world.RunFor(1.5f);  // carried, held still
    // The position is taken just before the throw, so the distance below counts only movement
    // after the release.
    const engine::Vec3 held = bag->node().Position();
    hands->ThrowItem(hands->maxForce * 0.5f);
    world.RunFor(0.5f);
    EXPECT_GT(glm::length(bag->node().Position() - held), 1.f) << "the bag hangs where it was let go";
    // Back in view for the next round.
    world.RunFor(3.f);
    bag->node().SetPosition(camera->Position() + camera->Forward() * 1.6f);
    // Moving the bag does not stop it: leftover speed from the throw would carry it away from the
    // spot where the next round expects it to land.
    rb->SetVelocity(engine::Vec3(0.f));
  }
}

// The label reads "Plastic Bottle" although the template is looked up as "PlasticBottle", and the
// second line shows the material instead of SortingBox.
TEST_F(GameplayInteractionTest, AimedTrashNamesItselfAndItsMaterial) {
  engine::SceneObject* bottle = engine::Instantiate(game::TrashTemplate("PlasticBottle"));
  ASSERT_NE(bottle, nullptr);
  bottle->node().SetPosition(camera->Position() + camera->Forward() * 1.6f);
  bottle->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  world.Step();
  EXPECT_TRUE(UiQuery::IsVisible("HUD/InteractButton"));
  EXPECT_EQ(UiQuery::TextOf("HUD/ItemNameBg/ItemName"), "Plastic Bottle");
  EXPECT_EQ(UiQuery::TextOf("HUD/ItemNameBg/ItemType"), "Plastic");
}

TEST_F(GameplayInteractionTest, DesktopKeysPressTheSameButtons) {
  Carriable* crate = CrateInView();
  world.Step();
  Tap(engine::KeyCode::E);
  ASSERT_EQ(hands->_currentPickedItem.Get(), crate);
  EXPECT_TRUE(UiQuery::IsVisible("HUD/DropButton"));
  Tap(engine::KeyCode::Q);
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_FALSE(UiQuery::IsVisible("HUD/DropButton"));

  // Keys only press what a finger could: the throw key with empty hands does nothing.
  auto* ui = world.Scene().Find("HUD/Interaction")->GetComponent<Quillmoor::InteractionUIController>();
  // F is held for ten frames, long enough for a charge to begin if the key could reach a hidden
  // throw button.
  input.PressKey(engine::KeyCode::F);
  world.Step(10);
  EXPECT_FALSE(ui->isHoldingThrow);
  input.ReleaseKey(engine::KeyCode::F);
  world.Step();

  crate->node().SetPosition(camera->Position() + camera->Forward() * 1.6f);
  world.Step(2);
  Tap(engine::KeyCode::E);
  ASSERT_TRUE(hands->isItemPicked);
  input.PressKey(engine::KeyCode::F);
  world.Step(30);
  EXPECT_TRUE(ui->isHoldingThrow);
  EXPECT_GT(ui->throwForce, 0.f);
  input.ReleaseKey(engine::KeyCode::F);
  world.Step(3);
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_GT(glm::length(crate->_rigidBody->Velocity()), 1.f);

  // Paused, the pause panel covers the buttons: keys reach them no more than taps do.
  crate->node().SetPosition(camera->Position() + camera->Forward() * 1.6f);
  // The crate still has its throw speed, which would take it out of aim during the next frames.
  // With it back in view and at rest, only the pause panel can keep E from picking it up.
  crate->_rigidBody->SetVelocity(Vec3(0.f));
  world.Step(2);
  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  Tap(engine::KeyCode::E);
  EXPECT_FALSE(hands->isItemPicked);
}

// The designer values: a full charge sends a 3 kg bag held in front of the camera several
// metres on a level look.
TEST_F(InteractionTest, AFullyChargedThrowCarriesABagSeveralMetres) {
  Carriable* bag = nullptr;
  Load([&](engine::Scene& s) {
    testing_support::Block(s, "Floor", {0.f, -0.5f, -20.f}, {20.f, 1.f, 60.f});
    bag = Item<Carriable>(s, "Bag", {.position = {0.f, kEye, -1.5f}, .mass = 3.f, .gravity = true});
  });
  // Load uses its own holder offset, so the game's holder and throw offsets are put in before the
  // pick-up; otherwise the distance would not reflect the designer values.
  hands->moveableHolder->node().SetLocalPosition(game::kMoveableHolderOffset);
  hands->throwOffset = game::kThrowOffset;
  AimAt(bag);
  hands->Interact();
  camera->node().LookAt(camera->node().Position() + Vec3(0.f, 0.f, -1.f));
  // Half a second lets the bag settle in the holder after the camera is levelled, so the throw
  // starts from the carried position.
  world.RunFor(0.5f);
  hands->ThrowItem(game::kMaxThrowForce);
  float landed = -1.f;
  for (int i = 0; i < 300 && landed < 0.f; ++i) {
    world.Step();
    // The bag is a 0.5 m box, so its centre rests about 0.25 above the floor and dropping under
    // 0.3 counts as landing. Forward is -z and the player stands at z = 0, so -z is the distance.
    // If it has not landed within 300 frames the value stays -1 and the lower bound fails.
    if (bag->node().Position().y < 0.3f) landed = -bag->node().Position().z;
  }
  RecordProperty("throwDistanceMetres", std::to_string(landed));
  EXPECT_GT(landed, 5.f);
  EXPECT_LT(landed, 9.f);
}

}  // namespace
}  // namespace interaction_test
