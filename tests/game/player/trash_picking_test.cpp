// Picking trash into the player's bag: counting, the gauge, full bags, the tutorial's
// first pick, making a bag by hand, refused items and the haptic pulse.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "game/flow/level_controller.h"
#include "trash_pick_fixture.h"

namespace {

using Quillmoor::InventoryItemType;
using Quillmoor::TrashableItem;
using Quillmoor::TrashBag;
using trash_testing::TrashPickTest;

// The bags lying free in the world (made bags are scene roots).
std::vector<TrashBag*> MadeBags(engine::Scene& s) {
  std::vector<TrashBag*> out;
  // The bag still being filled is a child of the picker's static holder, so the Parent() test
  // leaves it out and it cannot be counted as made.
  for (engine::SceneObject* o : s.Objects())
    if (auto* bag = o->GetComponent<TrashBag>(); bag && !o->Parent()) out.push_back(bag);
  return out;
}

// Gives -1 when the bag has no entry for the type, so an expected count of 0 cannot be met by a
// type the bag does not list at all.
int Quantity(const TrashBag& bag, InventoryItemType type) {
  const auto* entry = bag.inventory->GetItemEntryByType(type);
  return entry ? entry->quantity : -1;
}

// Follows one bag from its first item to the ground and checks that the next pick starts a
// separate bag. The first ten names give 3 paper, 3 plastic, 2 metal and 2 wood; the eleventh, a
// metal sheet, has to land in the second bag, so the first keeps its total of 10.
TEST_F(TrashPickTest, TenthItemFillsTheBagAndDropsItAtOnceTheEleventhStartsANewOne) {
  Build();
  const char* names[] = {"CrumpledPaper", "Newspaper",      "PlasticBottle", "PlasticCup",
                         "MetalCan",      "MetalPipe",      "WoodLog",       "WoodPlank",
                         "PlasticJug",    "CardboardPiece", "MetalSheet"};
  std::vector<TrashableItem*> items;
  // Eleven items 1.2 m apart run from x = -6 to x = 6, well inside the 40 m ground and clear of
  // each other.
  for (int i = 0; i < 11; ++i) items.push_back(Item(names[i], -6.f + 1.2f * static_cast<float>(i)));
  world.Step(30);

  // Nine picks stop one short of the limit, so the bag can be examined while it is still hidden
  // under the holder.
  for (int i = 0; i < 9; ++i) items[static_cast<size_t>(i)]->Interact(player);
  EXPECT_EQ(Label(), "Trash bag Fill 9/10");
  ASSERT_TRUE(picker->trashBag);
  // The raw pointer is taken now because the tenth pick empties picker->trashBag, and the checks
  // below still need to reach this bag.
  TrashBag* first = picker->trashBag.Get();
  EXPECT_EQ(first->Owner().Parent(), Holder());
  EXPECT_FALSE(first->trashBagModel->ActiveSelf());
  EXPECT_EQ(made, 0);

  items[9]->Interact(player);
  // The label still reads 10/10 although the picker has already let go of the bag: the text is not
  // reset by the drop.
  EXPECT_EQ(Label(), "Trash bag Fill 10/10");
  EXPECT_FALSE(picker->trashBag) << "a full bag is made by the pick that fills it";
  EXPECT_EQ(made, 1);
  EXPECT_EQ(added, 10);
  // The size is asserted first, so the [0] on the next line cannot read an empty list.
  ASSERT_EQ(MadeBags(world.Scene()).size(), 1u);
  EXPECT_EQ(MadeBags(world.Scene())[0], first);
  EXPECT_EQ(first->inventory->GetTotalQuantity(), 10);
  EXPECT_EQ(Quantity(*first, InventoryItemType::Paper), 3);
  EXPECT_EQ(Quantity(*first, InventoryItemType::Plastic), 3);
  EXPECT_EQ(Quantity(*first, InventoryItemType::Metal), 2);
  EXPECT_EQ(Quantity(*first, InventoryItemType::Wood), 2);
  EXPECT_TRUE(first->trashBagModel->ActiveSelf());
  EXPECT_TRUE(first->highLightOutline->Enabled());
  EXPECT_FALSE(first->_rigidBody->IsKinematic());
  EXPECT_TRUE(first->_collider->Enabled());

  // The eleventh pick, in the same frame: a new invisible bag, and the gauge stays up even
  // though the made bag's 0.2 s hide timer runs out after it.
  items[10]->Interact(player);
  ASSERT_TRUE(picker->trashBag);
  TrashBag* second = picker->trashBag.Get();
  // Both pointers are to live objects, so a different address proves a new bag and not the first
  // one used again.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Owner().Parent(), Holder());
  EXPECT_FALSE(second->trashBagModel->ActiveSelf());
  EXPECT_TRUE(second->_rigidBody->IsKinematic());
  EXPECT_FALSE(second->_collider->Enabled());
  EXPECT_EQ(Label(), "Trash bag Fill 1/10");
  // Half a second outlasts the 0.2 s hide timer started by the first bag; a timer that ignored the
  // new pick would have switched the gauge off by now.
  world.RunFor(0.5f);
  EXPECT_TRUE(gauge->ActiveSelf());
  EXPECT_EQ(Label(), "Trash bag Fill 1/10");
  EXPECT_NEAR(Fill(), 0.1f, 1e-4f);

  // The made bag fell from the holder onto the ground.
  const float holderY = Holder()->node().Position().y;
  world.RunFor(1.5f);
  const engine::Vec3 rest = first->node().Position();
  // The fall must be at least 0.5 m from the holder, and the bag's origin must end between the
  // ground's top at y = 0 and 0.6 m, so both a bag left hanging and one that sank fail.
  EXPECT_LT(rest.y, holderY - 0.5f);
  EXPECT_GT(rest.y, 0.f);
  EXPECT_LT(rest.y, 0.6f);
}

TEST_F(TrashPickTest, TutorialFirstPickFliesAwayUncountedTheSecondShowsOne) {
  // The setting has to be chosen here, since Build() writes it before it loads the scene and makes
  // the picker.
  Build(/*tutorialCompleted=*/false);
  TrashableItem* a = Item("CrumpledPaper", 0.f);
  TrashableItem* b = Item("MetalCan", 1.f);
  world.Step(30);
  // A Ref turns false once its object is destroyed, whereas the plain pointer a would dangle; the
  // check after the two seconds needs the Ref.
  engine::Ref<engine::SceneObject> aObject = &a->Owner();
  // The start of the model is kept, not that of the item, because the flight moves the model
  // child.
  const engine::Vec3 aModelStart = a->model->node().Position();

  a->Interact(player);
  EXPECT_TRUE(gauge->ActiveSelf());
  EXPECT_EQ(Label(), "Trash bag Fill 0/10");
  EXPECT_EQ(Fill(), 0.f);
  // The uncounted pick still creates a bag, it just leaves it empty.
  ASSERT_TRUE(picker->trashBag);
  EXPECT_TRUE(picker->trashBag->inventory->IsEmpty());
  EXPECT_EQ(added, 0);
  EXPECT_EQ(picker->tutTrashPickCount, 1);
  world.Step(30);
  EXPECT_GT(glm::length(a->model->node().Position() - aModelStart), 0.3f) << "the first pick still flies";
  EXPECT_EQ(Fill(), 0.f);
  // With the 30 steps before it, this passes the two seconds after which the picked item is
  // destroyed, so a must not be used from here on.
  world.RunFor(2.1f);
  EXPECT_FALSE(aObject) << "and is gone two seconds after the pick";

  b->Interact(player);
  EXPECT_EQ(Label(), "Trash bag Fill 1/10");
  EXPECT_EQ(picker->trashBag->inventory->GetTotalQuantity(), 1);
  EXPECT_EQ(added, 1);
  // The label and the quantity are right at once, but the fill amount is read after 0.3 s.
  world.RunFor(0.3f);
  EXPECT_NEAR(Fill(), 0.1f, 1e-4f);
}

// The tutorial's uncounted first pick is for its practice item: a unit of the level's deal
// picked first is counted, or the truck could never hold the whole deal and the site could
// never be left. The practice item picked afterwards is still the uncounted one.
TEST_F(TrashPickTest, DuringTheTutorialTheLevelsTrashIsAlwaysCountedAndThePracticeItemIsNot) {
  Build(/*tutorialCompleted=*/false);
  auto* level = world.Scene().CreateObject("LevelController")->AddComponent<Quillmoor::LevelController>();
  engine::SceneObject* trash = world.Scene().CreateObject("Trash");
  // Being under trashParent is what marks an item as part of the level's deal. The test above
  // picks the same CrumpledPaper template first without a level, and there it is not counted.
  level->trashParent = trash;
  TrashableItem* deal = Item("CrumpledPaper", 0.f);
  deal->Owner().node().SetParent(&trash->node(), true);
  TrashableItem* practice = Item("MetalCan", 1.f);
  TrashableItem* second = Item("Newspaper", -1.f);
  world.Step(30);

  deal->Interact(player);
  EXPECT_EQ(picker->trashBag->inventory->GetTotalQuantity(), 1);
  EXPECT_EQ(Label(), "Trash bag Fill 1/10");
  EXPECT_EQ(added, 1);
  // A counted pick from the deal leaves the tutorial's counter at 0, so the free pick is still
  // waiting for the practice item.
  EXPECT_EQ(picker->tutTrashPickCount, 0);

  practice->Interact(player);
  EXPECT_EQ(picker->trashBag->inventory->GetTotalQuantity(), 1) << "the practice pick is not counted";
  EXPECT_EQ(added, 1);
  EXPECT_EQ(picker->tutTrashPickCount, 1);

  // The free pick is spent, so this loose item counts although it is not under trashParent either:
  // 1 + 1 = 2.
  second->Interact(player);
  EXPECT_EQ(picker->trashBag->inventory->GetTotalQuantity(), 2);
  EXPECT_EQ(added, 2);
}

TEST_F(TrashPickTest, MakingABagWithThreeItemsDropsThemAndHidesTheGauge) {
  Build();
  // Two newspapers and a crate show that items of one material add up in a single entry: Paper 2,
  // Wood 1, total 3.
  TrashableItem* items[] = {Item("Newspaper", -1.f), Item("WoodCrate", 0.f), Item("Newspaper", 1.f)};
  world.Step(30);
  for (TrashableItem* item : items) item->Interact(player);
  // Fetched before CreateBag(), which clears picker->trashBag.
  TrashBag* bag = picker->trashBag.Get();
  ASSERT_NE(bag, nullptr);

  picker->CreateBag();
  EXPECT_FALSE(picker->trashBag);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(bag->Owner().Parent(), nullptr);
  EXPECT_EQ(bag->inventory->GetTotalQuantity(), 3);
  EXPECT_EQ(Quantity(*bag, InventoryItemType::Paper), 2);
  EXPECT_EQ(Quantity(*bag, InventoryItemType::Wood), 1);
  EXPECT_TRUE(gauge->ActiveSelf());
  // The two runs bracket the 0.2 s delay: at 0.1 s the gauge must still be up, at 0.25 s it must
  // be gone.
  world.RunFor(0.1f);
  EXPECT_TRUE(gauge->ActiveSelf()) << "the gauge goes 0.2 s after the bag, not before";
  world.RunFor(0.15f);
  EXPECT_FALSE(gauge->ActiveSelf());
  EXPECT_EQ(Fill(), 0.f);

  // The next pick starts over from an empty bag.
  Item("PlasticCup", 2.f)->Interact(player);
  EXPECT_TRUE(gauge->ActiveSelf());
  EXPECT_EQ(Label(), "Trash bag Fill 1/10");
}

TEST_F(TrashPickTest, MakingABagWithoutOneIsRefusedQuietly) {
  Build();
  picker->CreateBag();
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Warning,
                                   "PlayerTrashPickController: no trash bag under filling to make"));
  // Waiting before the last check also catches a bag that would appear late.
  world.RunFor(0.5f);
  EXPECT_TRUE(MadeBags(world.Scene()).empty());
}

TEST_F(TrashPickTest, APickedItemCannotBeHitByTheAimRayWhileItFlies) {
  Build();
  TrashableItem* item = Item("WoodCrate", 0.f, -2.f);
  world.Step(30);
  const engine::Vec3 eye = camera->node().Position();
  // The ray is fixed while the item lies at rest, roughly 2.5 m from the eye and so within the 5 m
  // reach. The hit before the pick proves the aim is right; without it the misses below would mean
  // nothing.
  const engine::Vec3 dir = glm::normalize(item->node().Position() - eye);
  auto before = engine::Physics::Raycast(eye, dir, 5.f);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->Object(), &item->Owner());

  const engine::Vec3 rest = item->node().Position();
  item->Interact(player);
  // Sixty frames are about one second, short of the two seconds after which a picked item is
  // destroyed, so item stays valid throughout.
  for (int frame = 0; frame < 60; ++frame) {
    world.Step(1);
    auto hit = engine::Physics::Raycast(eye, dir, 5.f);
    // The ray may well hit something behind the item, such as the ground, so just a hit on this
    // item counts as a failure.
    ASSERT_TRUE(!hit || hit->Object() != &item->Owner()) << "frame " << frame;
  }
  EXPECT_NEAR(glm::length(item->node().Position() - rest), 0.f, 0.05f) << "no gravity, no fall";
  EXPECT_FALSE(item->GetComponent<engine::Rigidbody>()->UseGravity());
}

TEST_F(TrashPickTest, UsingTheSameItemTwiceInOneFrameCountsItOnce) {
  Build();
  TrashableItem* item = Item("PlasticBottle");
  world.Step(30);
  item->Interact(player);
  // No step runs between the two calls, so the item has to be marked as picked inside the first
  // call and not on a later frame.
  item->Interact(player);
  EXPECT_EQ(picker->trashBag->inventory->GetTotalQuantity(), 1);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(Label(), "Trash bag Fill 1/10");
}

TEST_F(TrashPickTest, AnItemTheBagDoesNotListIsRefusedAndStaysButTheGaugeStillUpdates) {
  Build();
  TrashableItem* item = Item("CrumpledPaper");
  // The type is changed after the item is spawned. The bag lists the four raw materials and no
  // pressed ones, so the lookup for this type fails.
  item->type = InventoryItemType::PressedPaper;
  world.Step(30);
  engine::Ref<engine::SceneObject> object = &item->Owner();
  const engine::Vec3 rest = item->node().Position();

  item->Interact(player);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Error, "Item not found in inventory!"));
  EXPECT_TRUE(picker->trashBag->inventory->IsEmpty());
  EXPECT_TRUE(gauge->ActiveSelf());
  EXPECT_EQ(Label(), "Trash bag Fill 0/10");
  // onAddItem fires even though nothing went into the bag, so a listener cannot take it as proof
  // that the item was stored.
  EXPECT_EQ(added, 1);

  // Three seconds go past the two after which a picked item would be destroyed.
  world.RunFor(3.f);
  ASSERT_TRUE(object) << "a refused item is not destroyed";
  EXPECT_TRUE(item->model->ActiveSelf());
  EXPECT_TRUE(item->GetComponent<engine::Collider>()->Enabled());
  EXPECT_LT(glm::length(item->node().Position() - rest), 0.05f);
  EXPECT_FALSE(item->IsPicked());
}

TEST_F(TrashPickTest, UsingAnItemPulsesTheHapticsAndReachesThePickerThroughTheHands) {
  Build();
  TrashableItem* item = Item("MetalPipe");
  world.Step(30);
  // Clears whatever was recorded earlier, so the count of one below belongs to this pick.
  engine::Haptics::Of(world.Engine()).ClearCalls();
  EXPECT_TRUE(item->Interact(player));
  const auto& calls = engine::Haptics::Of(world.Engine()).Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, engine::HapticCall::Kind::Emphasis);
  EXPECT_EQ(calls[0].amplitude, 1.f);
  EXPECT_EQ(calls[0].frequency, 0.f);
  // The item is handed just the player, so a label of 1/10 shows that the pick found its way
  // through the hands' trashPickHandler, which Build() sets.
  EXPECT_EQ(Label(), "Trash bag Fill 1/10");
}

TEST_F(TrashPickTest, ThePickedModelLandsTwoMetresUnderTheCameraAndVanishes) {
  Build();
  JumpController::instance->duration = 1.f;  // lands before the item itself goes at 2 s
  TrashableItem* item = Item("MetalCan", 0.5f, -2.5f);
  world.Step(30);
  engine::Ref<engine::SceneObject> object = &item->Owner();
  item->Interact(player);
  // After 1.2 s the 1 s flight is over but the item still exists, which leaves a window to inspect
  // the landed model.
  world.RunFor(1.2f);
  ASSERT_TRUE(object);
  // With the eye at 1.6 m this is y = -0.4, under the ground's surface.
  const engine::Vec3 expected = camera->node().Position() - engine::Vec3(0.f, 2.f, 0.f);
  // The item's body may still drift a hair after settling; the model is placed exactly.
  EXPECT_LT(glm::length(item->model->node().Position() - expected), 0.01f);
  EXPECT_FALSE(item->model->ActiveSelf());
  world.RunFor(1.f);
  EXPECT_FALSE(object);
}

TEST_F(TrashPickTest, RapidPicksShakeTheGaugeWithoutLeavingItScaled) {
  Build();
  for (int i = 0; i < 5; ++i) Item("CrumpledPaper", -2.f + static_cast<float>(i));
  world.Step(30);
  // Five picks 7 steps apart take about 0.6 s, so each shake starts while the one before it is
  // running, and no item reaches its two-second removal before the loop is done.
  for (auto* item : world.Engine().Scenes().FindObjectsOfType<TrashableItem>()) {
    item->Interact(player);
    world.Step(7);  // a new shake every 0.12 s, well inside the 1.1 s of the last one
  }
  world.RunFor(1.5f);
  const engine::Vec3 scale = gauge->node().LocalScale();
  // A shake that took the scale it found halfway through another as its resting value would end
  // away from 1.
  EXPECT_NEAR(scale.x, 1.f, 1e-4f);
  EXPECT_NEAR(scale.y, 1.f, 1e-4f);
}

}  // namespace
