/*
 * Tests what the player's hands do with items: aiming, highlighting, using, carrying, dropping,
 * throwing, rotating and stacking on a pallet. Most tests load items through the fixture, point
 * the camera with AimAt, press Interact and read the state of the hands and the item. The kind of
 * the carried item decides which items can be used next, and dropping or losing it turns the hands
 * back to Player. Pickup changes parent, rotation and physics at once but slides the position over
 * time, so several tests run the world between the press and the check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/services/haptics.h"
#include "game/player/pallet.h"
#include "game/player/sellable_item.h"
#include "interaction_fixture.h"
#include "support/game_ui.h"
#include "support/physics_blocks.h"

namespace interaction_test {
namespace {

using engine::Vec3;

// --- Who may use what -----------------------------------------------------------------

struct UsableCase {
  const char* name;
  bool carrying;
  // What the hands count as once the item is carried. It takes the place of Player, the kind that
  // empty hands match.
  InteractionWith carriedAfterPickup;  // when carrying
  InteractionWith itemType;
  bool usable;
};

class UsableByWhatIsCarried : public InteractionTest, public ::testing::WithParamInterface<UsableCase> {};

TEST_P(UsableByWhatIsCarried, OnlyTheMatchingKindIsHighlightedAndUsed) {
  const UsableCase& c = GetParam();
  UseCounter* item = nullptr;
  Carriable* carried = nullptr;
  Load([&](engine::Scene& s) {
    item = Item(s, "Item", {.type = c.itemType, .description = "Intake"});
    carried = Item<Carriable>(s, "Carried", {.position = {5.f, 0.f, 5.f}});
    carried->interactionTypeAfterPickup = c.carriedAfterPickup;
  });
  if (c.carrying) hands->PickItem(carried);
  AimAt(item);
  EXPECT_EQ(hands->isInteracting, c.usable);
  EXPECT_EQ(Highlighted(item), c.usable);
  EXPECT_EQ(LabelsShown(), c.usable);
  hands->Interact();
  EXPECT_EQ(item->uses, c.usable ? 1 : 0);
}

// An item is usable when its kind equals the current kind of the hands. A paper box turns the
// hands into PaperShreddingMachine, so ordinary Player items stop working while it is carried; a
// bag that stays Player after pickup changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UsableByWhatIsCarried,
    ::testing::Values(
        UsableCase{"EmptyHandsPlayerItem", false, InteractionWith::Player, InteractionWith::Player, true},
        UsableCase{"EmptyHandsShredder", false, InteractionWith::Player,
                   InteractionWith::PaperShreddingMachine, false},
        UsableCase{"PaperBoxPaperShredder", true, InteractionWith::PaperShreddingMachine,
                   InteractionWith::PaperShreddingMachine, true},
        UsableCase{"PaperBoxMetalShredder", true, InteractionWith::PaperShreddingMachine,
                   InteractionWith::MetalShreddingMachine, false},
        UsableCase{"PaperBoxPlayerItem", true, InteractionWith::PaperShreddingMachine,
                   InteractionWith::Player, false},
        UsableCase{"BagPlayerItem", true, InteractionWith::Player, InteractionWith::Player, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Aiming ------------------------------------------------------------------------------

TEST_F(InteractionTest, AimingFromAUsableItemToAnotherKindKeepsTheFirstHighlightUntilTheAimLeaves) {
  UseCounter *crate = nullptr, *intake = nullptr;
  Load([&](engine::Scene& s) {
    crate = Item(s, "Crate", {.position = {-1.f, kEye, -2.f}, .description = "Crate"});
    intake = Item(s, "Intake",
                  {.position = {1.f, kEye, -2.f},
                   .type = InteractionWith::MetalShreddingMachine,
                   .description = "Shredder"});
  });
  AimAt(crate);
  ASSERT_TRUE(hands->isInteracting);
  // The aim goes straight from one item to the other. The intake does not match empty hands, so it
  // gets no highlight of its own, and the crate's state stays because it is cleared when the ray
  // loses its target, not when it lands on another kind.
  AimAt(intake);
  EXPECT_TRUE(hands->isInteracting);
  EXPECT_TRUE(Highlighted(crate));
  EXPECT_FALSE(Highlighted(intake));
  EXPECT_EQ(NameLabel(), "Crate");
  EXPECT_EQ(hands->lastItem.Get(), crate);
  // The button uses what is aimed at now.
  hands->Interact();
  // isInteracting is still true from the crate, and the press goes to the item under the ray. So
  // the intake is used here, although aiming at it first with empty hands would have refused it.
  EXPECT_EQ(intake->uses, 1);
  EXPECT_EQ(crate->uses, 0);

  AimAway();
  EXPECT_FALSE(hands->isInteracting);
  EXPECT_FALSE(Highlighted(crate));
  EXPECT_FALSE(LabelsShown());
  EXPECT_EQ(NameLabel(), " ");
  EXPECT_EQ(KindLabel(), " ");
  EXPECT_EQ(hands->lastItem.Get(), nullptr);
  hands->Interact();
  EXPECT_EQ(intake->uses, 1);
}

TEST_F(InteractionTest, TheLabelsShowTheFirstDescribedItemAimedAtWhileTheHighlightFollowsTheAim) {
  UseCounter *plain = nullptr, *bag = nullptr, *box = nullptr;
  Load([&](engine::Scene& s) {
    // Has no description: it can be used but leaves the labels hidden, and so does not claim them
    // from the bag that is aimed at next.
    plain = Item(s, "Plain", {.position = {-1.f, kEye, -2.f}});
    bag = Item(
        s, "Bag",
        {.position = {0.f, kEye, -2.f}, .description = "Trash bag", .kind = Quillmoor::ItemsType::Plastic});
    box = Item(s, "Box", {.position = {1.f, kEye, -2.f}, .description = "Sorting box"});
  });
  AimAt(plain);
  EXPECT_TRUE(hands->isInteracting);
  EXPECT_FALSE(LabelsShown());
  AimAt(bag);
  EXPECT_TRUE(LabelsShown());
  EXPECT_EQ(NameLabel(), "Trash bag");
  EXPECT_EQ(KindLabel(), "Plastic");
  EXPECT_FALSE(Highlighted(plain));
  AimAt(box);
  EXPECT_EQ(NameLabel(), "Trash bag");
  EXPECT_EQ(KindLabel(), "Plastic");
  EXPECT_TRUE(Highlighted(box));
  EXPECT_FALSE(Highlighted(bag));
  // Losing the target releases the labels, so the same box that was passed over a moment ago now
  // gets its name shown.
  AimAway();
  AimAt(box);
  EXPECT_EQ(NameLabel(), "Sorting box");
  EXPECT_EQ(KindLabel(), "SortingBox");
}

TEST_F(InteractionTest, TheAimIsCutByWallsAndTriggersDoNotBlockIt) {
  UseCounter *behindWall = nullptr, *behindTrigger = nullptr, *farAway = nullptr;
  Load([&](engine::Scene& s) {
    // Wall and zone stand halfway along the lines to their items, at eye height, so the two setups
    // differ in the trigger flag of the collider.
    behindWall = Item(s, "BehindWall", {.position = {-2.f, kEye, -2.f}});
    testing_support::Block(s, "Wall", {-1.f, kEye, -1.f}, Vec3(0.6f));
    behindTrigger = Item(s, "BehindTrigger", {.position = {2.f, kEye, -2.f}});
    testing_support::Block(s, "Zone", {1.f, kEye, -1.f}, Vec3(0.6f))
        ->GetComponent<engine::BoxCollider>()
        ->SetIsTrigger(true);
    farAway = Item(s, "Far", {.position = {0.f, kEye, -3.6f}});  // face 3.35 m away: out of reach
  });
  AimAt(behindWall);
  EXPECT_FALSE(hands->isInteracting);
  AimAt(behindTrigger);
  EXPECT_TRUE(hands->isInteracting);
  AimAt(farAway);
  EXPECT_FALSE(hands->isInteracting);
  // The reach can be changed in a running scene: raised to 4, it covers the 3.35 m that were too
  // far before.
  hands->rayDistance = 4.f;
  AimAt(farAway);
  EXPECT_TRUE(hands->isInteracting);
}

// --- Carrying -----------------------------------------------------------------------------

TEST_F(InteractionTest, UsingAPickableCarriesItInTheHolder) {
  Carriable* bag = nullptr;
  Load([&](engine::Scene& s) {
    game_test::MakeAudio(s, {SoundName::PickupItem});
    bag = Item<Carriable>(s, "Bag", {.description = "Bag"});
    bag->interactionTypeAfterPickup = InteractionWith::WoodShreddingMachine;
    // Turned by 40 degrees, so that the identity rotation checked after the pickup has to come
    // from the pickup itself.
    bag->node().SetRotation(engine::AngleAxis(40.f, engine::kUp));
  });
  int picks = 0;
  bag->onPick.AddListener([&] { ++picks; });
  AimAt(bag);
  hands->Interact();
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(hands->isItemPicked);
  EXPECT_EQ(hands->_currentPickedItem.Get(), bag);
  EXPECT_EQ(hands->currentInteractionType, InteractionWith::WoodShreddingMachine);
  EXPECT_EQ(bag->node().Parent(), &hands->moveableHolder->node());
  // Kinematic keeps forces from pulling the body out of the holder, and the disabled collider is
  // what lets the aim ray pass through it.
  EXPECT_TRUE(bag->_rigidBody->IsKinematic());
  EXPECT_FALSE(bag->_collider->Enabled());
  // The rotation snaps within the Interact call while the position needs the slide, which is why
  // time runs between this check and the one on the position.
  EXPECT_NEAR(glm::length(bag->node().LocalRotation() - engine::QuatIdentity()), 0.f, 1e-5f);
  world.RunFor(Quillmoor::PickableItem::kPickMoveSeconds + 0.05f);
  EXPECT_TRUE(game_test::SourceOf(AudioManager::instance.Get(), SoundName::PickupItem)->IsPlaying());
  EXPECT_NEAR(glm::length(bag->node().LocalPosition()), 0.f, 1e-4f);
  // Carried, the item no longer stops the aim: what is behind it is reachable.
  EXPECT_FALSE(hands->isInteracting);
}

TEST_F(InteractionTest, UsingAPickableWhileCarryingDropsTheCarriedOneWhereItIs) {
  Carriable *first = nullptr, *second = nullptr;
  Load([&](engine::Scene& s) {
    first = Item<Carriable>(s, "First", {.position = {-1.f, kEye, -2.f}});
    second = Item<Carriable>(s, "Second", {.position = {1.f, kEye, -2.f}});
  });
  AimAt(first);
  hands->Interact();
  world.RunFor(0.3f);
  AimAt(second);
  ASSERT_TRUE(hands->isInteracting);
  const Vec3 held = first->node().Position();
  hands->Interact();
  EXPECT_EQ(hands->_currentPickedItem.Get(), second);
  EXPECT_EQ(second->node().Parent(), &hands->moveableHolder->node());
  EXPECT_EQ(first->node().Parent(), nullptr);
  EXPECT_FALSE(first->_rigidBody->IsKinematic());
  EXPECT_TRUE(first->_collider->Enabled());
  world.Step(10);  // no gravity here: it stays where it was let go
  EXPECT_NEAR(glm::length(first->node().Position() - held), 0.f, 1e-3f);
}

TEST_F(InteractionTest, DroppingDuringTheSlideIntoTheHolderLeavesTheItemWhereItIs) {
  Carriable* bag = nullptr;
  Load([&](engine::Scene& s) { bag = Item<Carriable>(s, "Bag"); });
  AimAt(bag);
  hands->Interact();
  world.Step(3);  // part way along the 0.2 s slide
  const Vec3 at = bag->node().Position();
  hands->DropItem();
  // Runs well past the moment the slide would have ended: a slide not cancelled by the drop would
  // pull the bag on towards the holder.
  world.RunFor(0.5f);
  EXPECT_NEAR(glm::length(bag->node().Position() - at), 0.f, 1e-3f);
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(hands->currentInteractionType, InteractionWith::Player);
}

TEST_F(InteractionTest, NothingCarriedMakesDropThrowAndRotateDoNothing) {
  Load();
  int drops = 0;
  hands->onItemDrop.AddListener([&] { ++drops; });
  hands->DropItem();
  hands->ThrowItem(100.f);
  hands->RotateLeft();
  hands->RotateRight();
  hands->ResetPickedItem();
  world.Step();
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(drops, 0);
}

TEST_F(InteractionTest, ACarriedItemDestroyedElsewhereEmptiesTheHands) {
  Carriable* bag = nullptr;
  Load([&](engine::Scene& s) { bag = Item<Carriable>(s, "Bag"); });
  // Set to something other than Player, so the Player checked at the end is a real change and not
  // the starting value.
  bag->interactionTypeAfterPickup = InteractionWith::PaperShreddingMachine;
  AimAt(bag);
  hands->Interact();
  world.Step();
  // Nothing calls DropItem here; the controller has to find out by itself, within two frames, that
  // its item is gone.
  engine::Destroy(&bag->Owner());
  world.Step(2);
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(hands->currentInteractionType, InteractionWith::Player);
}

class Turnable : public Carriable, public Quillmoor::IRotateable {
 public:
  int left = 0, right = 0;
  void RotateLeft() override { ++left; }
  void RotateRight() override { ++right; }
};

TEST_F(InteractionTest, RotatingGoesToTheCarriedItemsRotateable) {
  Turnable* item = nullptr;
  Load([&](engine::Scene& s) { item = Item<Turnable>(s, "Turnable"); });
  // The hands are still empty, so this turn must go nowhere: left ends at 1, not 2.
  hands->RotateLeft();
  AimAt(item);
  hands->Interact();
  hands->RotateLeft();
  hands->RotateRight();
  hands->RotateRight();
  EXPECT_EQ(item->left, 1);
  EXPECT_EQ(item->right, 2);
}

// --- Events -------------------------------------------------------------------------------

struct EventCounts {
  int detect = 0, lost = 0, pick = 0, drop = 0;
};

// The carry events come from comparing the state at one event step with the next, not from the
// calls that change it. Two changes that cancel out between steps are therefore not seen.
TEST_F(InteractionTest, CarryingAndAimingEventsAreRaisedOncePerChange) {
  Carriable *bag = nullptr, *other = nullptr;
  Load([&](engine::Scene& s) {
    bag = Item<Carriable>(s, "Bag");
    other = Item<Carriable>(s, "Other", {.position = {5.f, 0.f, 5.f}});
  });
  EventCounts n;
  hands->onItemDetect.AddListener([&] { ++n.detect; });
  hands->onItemLost.AddListener([&] { ++n.lost; });
  hands->onItemPick.AddListener([&] { ++n.pick; });
  hands->onItemDrop.AddListener([&] { ++n.drop; });

  AimAt(bag);
  world.Step(3);
  EXPECT_EQ(n.detect, 1);
  hands->Interact();
  EXPECT_EQ(n.pick, 0);  // raised by the next event step
  world.Step(3);
  EXPECT_EQ(n.pick, 1);
  EXPECT_EQ(n.lost, 1);  // the carried bag no longer stops the ray
  hands->DropItem();
  world.Step(3);
  EXPECT_EQ(n.drop, 1);

  // Carrying that starts and ends between two event steps raises neither.
  hands->PickItem(other);
  hands->ResetPickedItem();
  world.Step(2);
  EXPECT_EQ(n.pick, 1);
  EXPECT_EQ(n.drop, 1);
  // And an end and a new start in between is one carry as far as the events go.
  hands->PickItem(other);
  // This step sees the new carry and raises the second pick. The reset and pick that follow leave
  // the hands full again before the next event step, so the counts end at 2 picks and 1 drop.
  world.Step();
  hands->ResetPickedItem();
  hands->PickItem(other);
  world.Step(2);
  EXPECT_EQ(n.pick, 2);
  EXPECT_EQ(n.drop, 1);
}

// --- Throwing -----------------------------------------------------------------------------

TEST_F(InteractionTest, AThrowIsAForceOverOnePhysicsStep) {
  Carriable* bag = nullptr;
  Load([&](engine::Scene& s) {
    game_test::MakeAudio(s, {SoundName::ThrowItem});
    bag = Item<Carriable>(s, "Bag", {.mass = 3.f});
  });
  hands->throwOffset = {0.f, 0.5f, 0.f};
  AimAt(bag);
  hands->Interact();
  world.RunFor(0.3f);
  // Looks straight along -z, so the throw direction is known: forward plus the offset gives (0,
  // 0.5, -1).
  camera->node().LookAt(camera->node().Position() + Vec3(0.f, 0.f, -1.f));
  constexpr float kForce = 600.f;
  hands->ThrowItem(kForce);
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(bag->node().Parent(), nullptr);
  // The frame's fixed steps: run until one has happened, then the push is over.
  for (int i = 0; i < 5 && glm::length(bag->_rigidBody->Velocity()) == 0.f; ++i) world.Step();
  const float dt = engine::Time::FixedDeltaTime();
  // Force times time over mass. With a fixed step of 0.02 s, for example, that is 600 * 0.02 / 3 =
  // 4 m/s forward and half of it, 2 m/s, up.
  const Vec3 expected = Vec3(0.f, 0.5f, -1.f) * kForce * dt / 3.f;  // offset added, not normalised
  EXPECT_NEAR(glm::length(bag->_rigidBody->Velocity() - expected), 0.f, 1e-3f);
  world.Step(10);
  EXPECT_NEAR(glm::length(bag->_rigidBody->Velocity() - expected), 0.f, 1e-3f);
  EXPECT_TRUE(game_test::SourceOf(AudioManager::instance.Get(), SoundName::ThrowItem)->IsPlaying());
}

// --- Pallets and sellable goods ------------------------------------------------------------

TEST_F(InteractionTest, APalletStacksTheFirstGoodsThatTouchItIntoItsSlotsAndIgnoresTheRest) {
  Quillmoor::Pallet* pallet = nullptr;
  std::vector<Quillmoor::SellableItem*> goods;
  engine::SceneObject* crate = nullptr;
  Load([&](engine::Scene& s) {
    engine::SceneObject* p = testing_support::Block(s, "Pallet", {0.f, 0.f, -20.f}, {10.f, 0.2f, 4.f});
    pallet = p->AddComponent<Quillmoor::Pallet>();
    pallet->placementDuration = 0.5f;
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* slot = s.CreateObject("Slot" + std::to_string(i));
      slot->node().SetPosition({-4.f + static_cast<float>(i), 0.5f, -21.5f});
      // Slots are turned by 30, 60 and 90 degrees, so goods put in the wrong slot or left unturned
      // fail the rotation check.
      slot->node().SetRotation(engine::AngleAxis(30.f * static_cast<float>(i + 1), engine::kUp));
      pallet->placementPositions.push_back(slot);
    }
    // They land one after the other, each in its own lane towards the slots.
    for (int i = 0; i < 4; ++i) {
      // Start heights rise by 0.6 m, from 0.6 to 2.4, so the goods touch down in index order, and
      // that order decides who gets a slot. The last one arrives when the three slots are taken.
      goods.push_back(Item<Quillmoor::SellableItem>(
          s, "Goods" + std::to_string(i),
          {.position = {-4.f + static_cast<float>(i), 0.6f + 0.6f * static_cast<float>(i), -18.6f},
           .gravity = true}));
    }
    // Lands on the pallet like the others but is not a SellableItem, so it must not take a slot.
    crate = Item<Carriable>(s, "NotForSale", {.position = {2.f, 0.6f, -20.f}, .gravity = true})->OwnerPtr();
  });
  world.RunFor(3.f);
  EXPECT_EQ(pallet->itemsStored, 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::SceneObject& o = goods[static_cast<size_t>(i)]->Owner();
    EXPECT_EQ(o.Parent(), &pallet->Owner());
    EXPECT_TRUE(o.GetComponent<engine::Rigidbody>()->IsKinematic());
    const engine::Node& slot = pallet->placementPositions[static_cast<size_t>(i)]->node();
    EXPECT_NEAR(glm::length(o.node().Position() - slot.Position()), 0.f, 1e-3f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(o.node().Rotation(), slot.Rotation())), 1.f, 1e-4f);
  }
  EXPECT_EQ(goods[3]->Owner().Parent(), nullptr);
  EXPECT_FALSE(goods[3]->_rigidBody->IsKinematic());
  EXPECT_EQ(crate->Parent(), nullptr);
}

TEST_F(InteractionTest, UsingSellableGoodsIsAHapticTapWithoutHighlight) {
  Quillmoor::SellableItem* goods = nullptr;
  Load([&](engine::Scene& s) { goods = Item<Quillmoor::SellableItem>(s, "Goods"); });
  engine::Haptics::Current().ClearCalls();
  AimAt(goods);
  EXPECT_TRUE(hands->isInteracting);
  EXPECT_FALSE(Highlighted(goods));
  hands->Interact();
  ASSERT_EQ(engine::Haptics::Current().Calls().size(), 1u);
  EXPECT_EQ(engine::Haptics::Current().Calls()[0].kind, engine::HapticCall::Kind::Emphasis);
  EXPECT_FLOAT_EQ(engine::Haptics::Current().Calls()[0].amplitude, 1.f);
  // The tap comes on top of the pickup, not instead of it.
  EXPECT_TRUE(hands->isItemPicked);
}

}  // namespace
}  // namespace interaction_test
