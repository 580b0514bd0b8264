/*
 * Checks how the interaction buttons and the throw gauge follow the state of the player's hands,
 * on a small canvas built for the test. Build connects the controller, the buttons and the bag
 * events; Carry then aims at the bag and clicks Interact, which is the starting point for the
 * throw tests. Pressing Throw starts a charge that grows with each frame up to the limit, and
 * releasing it hands the force to the item. Bag events act on their button at once, while a change
 * in the hands shows on the buttons after the next frame.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_query.h"
#include "game/player/holdable_button.h"
#include "game/player/interaction_ui_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "interaction_fixture.h"
#include "support/game_ui.h"

namespace interaction_test {
namespace {

using engine::UiQuery;
using engine::Vec3;

class InteractionButtonsTest : public InteractionTest {
 protected:
  void Build(float maxForce = 10.f, float fillSpeed = 45.f) {
    Load([&](engine::Scene& s) {
      game_test::MakeAudio(s, {SoundName::ThrowItem});
      // The bag stands 1.5 m to the side, out of the first view, so Interact stays hidden until a
      // test aims at it.
      bag = Item<Carriable>(s, "Bag", {.position = {1.5f, kEye, -2.f}, .mass = 2.f});
      bags = hands->Owner().AddComponent<Quillmoor::PlayerTrashPickController>();
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      engine::SceneObject* interact = game_test::MakeButton(s, "Interact", canvas, {1600.f, 300.f});
      engine::SceneObject* drop = game_test::MakeButton(s, "Drop", canvas, {1600.f, 600.f});
      engine::SceneObject* makeBag = game_test::MakeButton(s, "MakeBag", canvas, {1300.f, 600.f});
      // Throw is built from a plain UI object because it needs a HoldableButton, which reports
      // press and release separately, where the others are ordinary buttons.
      engine::SceneObject* throwObj = game_test::MakeUi(s, "Throw", canvas, {1300.f, 300.f});
      throwObj->AddComponent<engine::Image>();
      engine::SceneObject* gauge = game_test::MakeUi(s, "Gauge", throwObj, {0.f, 0.f});
      engine::SceneObject* fill = game_test::MakeUi(s, "Fill", gauge, {0.f, 0.f});
      ui = canvas->AddComponent<Quillmoor::InteractionUIController>();
      ui->playerController = hands;
      ui->playerInventoryHandler = bags;
      ui->interactButton = interact->GetComponent<engine::Button>();
      ui->dropButton = drop->GetComponent<engine::Button>();
      ui->createTrashBagButton = makeBag->GetComponent<engine::Button>();
      ui->throwButton = throwObj->AddComponent<HoldableButton>();
      ui->throwBGImage = gauge->AddComponent<engine::Image>();
      ui->throwFillImage = fill->AddComponent<engine::Image>();
      drop->SetActive(false);
      makeBag->SetActive(false);
    });
    // The limits can be set only after Load, which creates the controller. The frame that follows
    // lets the UI settle before the first check.
    hands->maxForce = maxForce;
    hands->forceFillSpeed = fillSpeed;
    world.Step();
  }
  bool Shown(const char* name) { return UiQuery::IsVisible(std::string("Canvas/") + name); }
  void Carry() {
    AimAt(bag);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(UiQuery::Click("Canvas/Interact"));
    world.Step();
  }
  // Looks at the gauge's own flag, so it can tell a gauge that was switched off from one hidden
  // only because its parent button is.
  bool GaugeShown() { return ui->throwBGImage->Owner().ActiveSelf(); }

  Carriable* bag = nullptr;
  Quillmoor::PlayerTrashPickController* bags = nullptr;
  Quillmoor::InteractionUIController* ui = nullptr;
};

TEST_F(InteractionButtonsTest, EachButtonIsShownWhileItCanAct) {
  Build();
  EXPECT_FALSE(Shown("Interact"));
  EXPECT_FALSE(Shown("Throw"));
  EXPECT_FALSE(Shown("Drop"));
  EXPECT_FALSE(GaugeShown());

  AimAt(bag);
  EXPECT_TRUE(Shown("Interact"));
  EXPECT_FALSE(Shown("Throw"));

  ASSERT_TRUE(UiQuery::Click("Canvas/Interact"));
  EXPECT_TRUE(hands->isItemPicked);
  world.Step();
  EXPECT_FALSE(Shown("Interact"));
  EXPECT_TRUE(Shown("Throw"));
  EXPECT_TRUE(Shown("Drop"));
  EXPECT_FALSE(GaugeShown());

  ASSERT_TRUE(UiQuery::Click("Canvas/Drop"));
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(bag->node().Parent(), nullptr);
  world.Step();
  EXPECT_FALSE(Shown("Throw"));
  EXPECT_FALSE(Shown("Drop"));
}

TEST_F(InteractionButtonsTest, TheMakeBagButtonShowsFromACountedItemUntilTheBagIsMade) {
  Build();
  EXPECT_FALSE(Shown("MakeBag"));
  // Raising the event directly stands for an item being counted; the button must appear without a
  // frame in between.
  bags->onAddItem.Invoke();
  EXPECT_TRUE(Shown("MakeBag"));
  bags->onAddItem.Invoke();
  world.Step();
  EXPECT_TRUE(Shown("MakeBag"));
  bags->onCreateBag.Invoke();
  EXPECT_FALSE(Shown("MakeBag"));
}

// Put down for a cut-away shot: nothing is offered however the hands stand, events meanwhile
// change what comes back, and a throw being charged is let go of without a throw.
TEST_F(InteractionButtonsTest, HiddenPromptsStayDownAndComeBackAsTheHandsLeftThem) {
  Build();
  Carry();
  bags->onAddItem.Invoke();
  ASSERT_TRUE(Shown("Throw") && Shown("Drop") && Shown("MakeBag"));
  ASSERT_TRUE(UiQuery::Press("Canvas/Throw"));
  // Three frames of charging make sure there is a real throw to cancel when the prompts go down.
  world.Step(3);
  ASSERT_TRUE(GaugeShown());

  ui->SetPromptsHidden(true);
  world.Step(3);
  for (const char* b : {"Interact", "Throw", "Drop", "MakeBag"}) EXPECT_FALSE(Shown(b)) << b;
  EXPECT_FALSE(GaugeShown());
  EXPECT_FALSE(ui->isHoldingThrow);
  // The finger lifts only after the charge was cancelled, so this late release must not throw the
  // bag.
  UiQuery::Release();
  world.Step();
  EXPECT_TRUE(hands->isItemPicked) << "no throw while the prompts are down";
  bags->onCreateBag.Invoke();  // the bag made meanwhile
  world.Step();
  EXPECT_FALSE(Shown("MakeBag"));

  ui->SetPromptsHidden(false);
  // No frame is run after the prompts return: Throw and Drop come back at once because the bag is
  // still carried, and MakeBag stays away because its bag was made meanwhile.
  EXPECT_TRUE(Shown("Throw"));
  EXPECT_TRUE(Shown("Drop"));
  EXPECT_FALSE(Shown("MakeBag"));
  EXPECT_FALSE(GaugeShown());
  ui->SetPromptsHidden(false);  // again: changes nothing
  EXPECT_TRUE(Shown("Drop"));
}

TEST_F(InteractionButtonsTest, AReleaseBeforeAnyChargeDropsTheItemWithTheThrowSoundAndNoPush) {
  Build();
  Carry();
  ASSERT_TRUE(UiQuery::Press("Canvas/Throw"));
  EXPECT_TRUE(ui->isHoldingThrow);
  EXPECT_TRUE(GaugeShown());
  // No frame passes between press and release, so the force is still zero when the item is let go.
  UiQuery::Release();
  EXPECT_FALSE(ui->isHoldingThrow);
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(bag->node().Parent(), nullptr);
  EXPECT_FALSE(bag->_rigidBody->IsKinematic());
  world.Step(5);
  // Gravity is off for this bag, so any speed at all would have to come from the throw.
  EXPECT_FLOAT_EQ(glm::length(bag->_rigidBody->Velocity()), 0.f);
  EXPECT_TRUE(game_test::SourceOf(AudioManager::instance.Get(), SoundName::ThrowItem)->IsPlaying());
  EXPECT_FALSE(GaugeShown());
}

TEST_F(InteractionButtonsTest, HoldingPastAFullChargeKeepsTheGaugeFullAndThrowsWithAtMostOneFrameMore) {
  Build(/*maxForce=*/10.f, /*fillSpeed=*/45.f);  // 0.75 per frame: 14 frames make 10.5
  Carry();
  ASSERT_TRUE(UiQuery::Press("Canvas/Throw"));
  world.Step(6);
  // Six frames at 0.75 make 4.5, which is 0.45 of the limit of 10.
  EXPECT_NEAR(ui->throwForce, 4.5f, 1e-4f);
  EXPECT_NEAR(ui->throwFillImage->fillAmount, 0.45f, 1e-4f);
  EXPECT_TRUE(GaugeShown());
  world.Step(120);
  const float force = ui->throwForce;
  EXPECT_GE(force, hands->maxForce);
  // Charging stops once the limit is reached, but the last frame is added whole: 13 frames give
  // 9.75, the 14th gives 10.5, and the remaining frames add nothing. The overshoot is therefore
  // below one frame's 0.75, while the gauge is capped at 1.
  EXPECT_LT(force, hands->maxForce + hands->forceFillSpeed * world.FrameTime());
  EXPECT_NEAR(force, 10.5f, 1e-4f);
  EXPECT_FLOAT_EQ(ui->throwFillImage->fillAmount, 1.f);

  camera->node().LookAt(camera->node().Position() + Vec3(0.f, 0.f, -1.f));
  UiQuery::Release();
  EXPECT_FLOAT_EQ(ui->throwForce, 0.f);
  // A frame need not contain a physics step, so frames are run until the first one that moves the
  // bag.
  for (int i = 0; i < 5 && glm::length(bag->_rigidBody->Velocity()) == 0.f; ++i) world.Step();
  // The force acts for one fixed step on a mass of 2, so the speed is force * step / 2; with a
  // step of 0.02 s that would be 0.105 m/s.
  EXPECT_NEAR(glm::length(bag->_rigidBody->Velocity()), force * engine::Time::FixedDeltaTime() / 2.f, 1e-4f);
  EXPECT_FALSE(GaugeShown());
}

TEST_F(InteractionButtonsTest, WithoutAForceLimitNothingChargesAndTheGaugeStaysEmpty) {
  Build(/*maxForce=*/0.f);
  Carry();
  ASSERT_TRUE(UiQuery::Press("Canvas/Throw"));
  world.Step(10);
  EXPECT_FLOAT_EQ(ui->throwForce, 0.f);
  // With a limit of zero the filled share would be 0 / 0, so the amount has to come out as a plain
  // 0.
  EXPECT_FLOAT_EQ(ui->ThrowFillAmount(), 0.f);
  EXPECT_FLOAT_EQ(ui->throwFillImage->fillAmount, 0.f);
}

TEST_F(InteractionButtonsTest, ACarriedItemTakenAwayWhileChargingEndsTheChargeWithoutAThrow) {
  Build();
  Carry();
  int ups = 0;
  ui->throwButton->onPointerUp.AddListener([&] { ++ups; });
  ASSERT_TRUE(UiQuery::Press("Canvas/Throw"));
  world.Step(5);
  // The hands are emptied without touching the button. On the next frame the button is hidden, and
  // that alone raises its pointer-up once; the real release afterwards must not raise it again.
  hands->ResetPickedItem();  // a machine intake took it
  world.Step();
  EXPECT_FALSE(Shown("Throw"));
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(ui->isHoldingThrow);
  EXPECT_FLOAT_EQ(ui->throwForce, 0.f);
  UiQuery::Release();
  EXPECT_EQ(ups, 1);

  // The next carry starts from an empty gauge.
  hands->PickItem(bag);
  world.Step(2);
  EXPECT_TRUE(Shown("Throw"));
  EXPECT_FLOAT_EQ(ui->throwForce, 0.f);
  EXPECT_FALSE(GaugeShown());
}

}  // namespace
}  // namespace interaction_test
