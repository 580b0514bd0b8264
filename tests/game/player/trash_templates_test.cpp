// The trash and bag templates carry the values the picking relies on, lie still on the
// ground, and are what the item catalog hands out as each raw material's variants.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/interactable_item_description.h"
#include "game/scenes/game_items.h"
#include "trash_pick_fixture.h"

namespace {

using Quillmoor::InventoryItemType;
using Quillmoor::TrashableItem;

// What one trash template must carry. Mass is a range, so a template can be tuned within it
// without touching the test; the other fields must match exactly.
struct Expected {
  const char* name;
  InventoryItemType type;
  SoundName sound;
  float minMass, maxMass;  // kg
  const char* label;       // the name the HUD shows while aimed at
  Quillmoor::ItemsType kind;
};

// One row for each trash template, three per material. A new template needs a row here, because
// the test compares this table's length with TrashTemplateNames().
const Expected kTable[] = {
    {"CrumpledPaper", InventoryItemType::Paper, SoundName::PaperPick, 0.05f, 0.3f, "Crumpled Paper",
     Quillmoor::ItemsType::Paper},
    {"Newspaper", InventoryItemType::Paper, SoundName::PaperPick, 0.1f, 1.f, "Newspaper",
     Quillmoor::ItemsType::Paper},
    {"CardboardPiece", InventoryItemType::Paper, SoundName::PaperPick, 0.1f, 1.f, "Cardboard Piece",
     Quillmoor::ItemsType::Paper},
    {"PlasticBottle", InventoryItemType::Plastic, SoundName::PlasticPick, 0.05f, 0.5f, "Plastic Bottle",
     Quillmoor::ItemsType::Plastic},
    {"PlasticJug", InventoryItemType::Plastic, SoundName::PlasticPick, 0.05f, 0.5f, "Plastic Jug",
     Quillmoor::ItemsType::Plastic},
    {"PlasticCup", InventoryItemType::Plastic, SoundName::PlasticPick, 0.02f, 0.3f, "Plastic Cup",
     Quillmoor::ItemsType::Plastic},
    {"WoodPlank", InventoryItemType::Wood, SoundName::WoodPick, 0.5f, 4.f, "Wood Plank",
     Quillmoor::ItemsType::Wood},
    {"WoodCrate", InventoryItemType::Wood, SoundName::WoodPick, 0.5f, 4.f, "Wood Crate",
     Quillmoor::ItemsType::Wood},
    {"WoodLog", InventoryItemType::Wood, SoundName::WoodPick, 1.f, 6.f, "Wood Log",
     Quillmoor::ItemsType::Wood},
    {"MetalCan", InventoryItemType::Metal, SoundName::MetalPick, 0.1f, 1.f, "Metal Can",
     Quillmoor::ItemsType::Metal},
    {"MetalPipe", InventoryItemType::Metal, SoundName::MetalPick, 1.f, 6.f, "Metal Pipe",
     Quillmoor::ItemsType::Metal},
    {"MetalSheet", InventoryItemType::Metal, SoundName::MetalPick, 0.5f, 5.f, "Metal Sheet",
     Quillmoor::ItemsType::Metal},
};

// Checks the class of the component apart from its type field, since a template could carry the
// right type on the wrong class. Types without a case here, the pressed ones among them, give
// false and so fail the expectation.
bool IsMaterialClass(const TrashableItem& item, InventoryItemType type) {
  switch (type) {
    case InventoryItemType::Paper:
      return dynamic_cast<const Quillmoor::Paper*>(&item) != nullptr;
    case InventoryItemType::Plastic:
      return dynamic_cast<const Quillmoor::Plastic*>(&item) != nullptr;
    case InventoryItemType::Metal:
      return dynamic_cast<const Metal*>(&item) != nullptr;
    case InventoryItemType::Wood:
      return dynamic_cast<const Wood*>(&item) != nullptr;
    default:
      return false;
  }
}

// A suite name of its own for the tests that need the yard. The catalog tests below use plain TEST
// under another name, as GoogleTest does not allow TEST and TEST_F to share a suite.
class TrashTemplateTest : public trash_testing::TrashPickTest {};

TEST_F(TrashTemplateTest, EveryTrashTemplateCarriesItsMaterialSoundLayerBodyAndModel) {
  Build();
  // Comes first so that a template missing from the table fails the test instead of going
  // unchecked.
  ASSERT_EQ(game::TrashTemplateNames().size(), std::size(kTable));
  const int itemLayer = engine::LayerMask::NameToLayer("Item");
  float x = -7.f;
  std::vector<std::pair<const Expected*, engine::SceneObject*>> spawned;
  for (const Expected& e : kTable) {
    SCOPED_TRACE(e.name);
    // x is advanced before it is passed, so the twelve items stand from x = -5.8 to x = 7.4, 1.2 m
    // apart, and do not disturb each other while they settle.
    TrashableItem* item = Item(e.name, x += 1.2f, -3.f);
    // An unknown name gives a null item, and everything below dereferences it.
    ASSERT_NE(item, nullptr);
    engine::SceneObject& o = item->Owner();
    EXPECT_EQ(o.Name(), e.name);
    EXPECT_EQ(item->type, e.type);
    EXPECT_TRUE(IsMaterialClass(*item, e.type));
    EXPECT_EQ(item->soundName, e.sound);
    EXPECT_EQ(item->interactionType, Quillmoor::InteractionWith::Player);
    EXPECT_EQ(o.Layer(), itemLayer);
    auto* description = o.GetComponent<InteractableItemDescription>();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->itemName, e.label);
    EXPECT_EQ(description->itemType, e.kind);
    auto* body = o.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->Mass(), e.minMass);
    EXPECT_LE(body->Mass(), e.maxMass);
    EXPECT_NE(o.GetComponent<engine::Collider>(), nullptr) << "the body's shape sits on the same object";
    ASSERT_TRUE(item->highLightOutline);
    // The outline has to be on the item's root object and start switched off; otherwise an item
    // would glow before anyone aims at it.
    EXPECT_EQ(&item->highLightOutline->Owner(), &o);
    EXPECT_FALSE(item->highLightOutline->Enabled());
    ASSERT_TRUE(item->model);
    EXPECT_EQ(item->model->Name(), "model");
    // The model must be a child of its own, because a pick moves and hides it apart from the item.
    EXPECT_EQ(item->model->Parent(), &o);
    EXPECT_GE(item->model->GetComponentsInChildren<engine::MeshRenderer>().size(), 3u);
    // Both pointers outlive the loop: the row belongs to the constant table and the object to the
    // loaded scene.
    spawned.push_back({&e, &o});
  }
  // Dropped from 0.3 m, each comes to rest on the ground instead of rolling off or sinking.
  world.RunFor(3.f);
  for (auto [e, o] : spawned) {
    SCOPED_TRACE(e->name);
    const engine::Vec3 p = o->node().Position();
    // The origin must end above the ground's surface and below the 0.3 m drop height, and the
    // speed must be close to zero, so an item that sinks, hangs or keeps rolling fails.
    EXPECT_GT(p.y, 0.f);
    EXPECT_LT(p.y, 0.3f);
    EXPECT_LT(o->GetComponent<engine::Rigidbody>()->Speed(), 0.05f);
  }
}

TEST(TrashCatalog, EachRawMaterialHandsOutItsThreeTemplatesAndPressedOnesNone) {
  const game::ItemCatalog& catalog = game::GameItemCatalog();
  for (InventoryItemType type : {InventoryItemType::Paper, InventoryItemType::Plastic,
                                 InventoryItemType::Wood, InventoryItemType::Metal}) {
    SCOPED_TRACE(Quillmoor::ToString(type));
    const auto& item = catalog.Get(type);
    EXPECT_EQ(item.InventoryItemType, type);
    EXPECT_GT(item.weight, 0.f) << "the catalog is the loaded data, not the fallback";
    // modelNames is indexed by the numeric value of the type, so the order of the enum matters to
    // it.
    const auto& names = catalog.modelNames[static_cast<size_t>(type)];
    // Equal sizes mean that no name was dropped as unknown, and they keep the index into
    // prefabOfVariants below within bounds. The loop then requires the same order too.
    ASSERT_EQ(item.prefabOfVariants.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(item.prefabOfVariants[i].name, names[i]);
    EXPECT_EQ(game::TrashVariants(type).size(), 3u);
  }
  // Pressed materials have no templates to spawn, and both ways of asking must answer with an
  // empty list.
  EXPECT_TRUE(catalog.Get(InventoryItemType::PressedMetal).prefabOfVariants.empty());
  EXPECT_TRUE(game::TrashVariants(InventoryItemType::PressedMetal).empty());
  // An unknown name gives an empty template that tests false; the fixture's Item() turns the
  // failed spawn into a null pointer.
  EXPECT_FALSE(game::TrashTemplate("NoSuchTrash"));
}

TEST(TrashCatalog, UnknownModelNamesAreWarnedAboutAndAMaterialWithoutAnyGetsAllItsTemplates) {
  // Has to exist before AttachTrashVariants() runs, or the warning would not be captured.
  engine::LogCapture log;
  // A local catalog, so the made-up names do not reach the shared one that other tests read.
  game::ItemCatalog catalog;
  // One known and one unknown name: Confetti is warned about and skipped, Newspaper stays, which
  // leaves one variant. A single valid name is enough to keep the fallback out.
  catalog.modelNames[static_cast<size_t>(InventoryItemType::Paper)] = {"Newspaper", "Confetti"};
  // Here no name is known, so the list would be empty and the material gets its three templates
  // instead.
  catalog.modelNames[static_cast<size_t>(InventoryItemType::Metal)] = {"Anvil"};
  game::AttachTrashVariants(catalog);
  const auto& paper = catalog.Get(InventoryItemType::Paper).prefabOfVariants;
  ASSERT_EQ(paper.size(), 1u);
  EXPECT_EQ(paper[0].name, "Newspaper");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No trash template 'Confetti' for Paper"));
  EXPECT_EQ(catalog.Get(InventoryItemType::Metal).prefabOfVariants.size(), 3u);
}

TEST_F(TrashTemplateTest, TheBagTemplateHoldsTenOfTheFourRawMaterials) {
  Build();
  engine::SceneObject* o =
      engine::Instantiate(game::TrashBagTemplate(), {0.f, 1.f, -2.f}, engine::QuatIdentity());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Name(), "TrashBag");
  EXPECT_EQ(o->Layer(), engine::LayerMask::NameToLayer("Item"));
  auto* bag = o->GetComponent<Quillmoor::TrashBag>();
  ASSERT_NE(bag, nullptr);
  ASSERT_TRUE(bag->inventory);
  EXPECT_EQ(bag->inventory->maxQuantity, 10);
  // Exactly these four entries exist, which is why an item of a pressed type is refused by the
  // bag.
  ASSERT_EQ(bag->inventory->items.size(), 4u);
  for (InventoryItemType type : {InventoryItemType::Paper, InventoryItemType::Plastic,
                                 InventoryItemType::Wood, InventoryItemType::Metal}) {
    const auto* entry = bag->inventory->GetItemEntryByType(type);
    ASSERT_NE(entry, nullptr);
    // Compares addresses, not contents: a copied item would look the same but fail here.
    EXPECT_EQ(entry->item, &game::GameItem(type)) << "entries point into the run's catalog";
    EXPECT_EQ(entry->quantity, 0);
  }
  EXPECT_EQ(bag->interactionTypeAfterPickup, Quillmoor::InteractionWith::Player);
  ASSERT_TRUE(bag->trashBagModel);
  // A fresh bag is visible; it becomes hidden when SetBagInvisible() is called, as the next test
  // does.
  EXPECT_TRUE(bag->trashBagModel->ActiveSelf());
  ASSERT_TRUE(bag->highLightOutline);
  EXPECT_FALSE(bag->highLightOutline->Enabled());
  auto* body = o->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->Mass(), 3.f, 0.5f);
  // The bag's own references must already point at its body and collider, since hiding and making
  // the bag switch both through them.
  EXPECT_EQ(bag->_rigidBody.Get(), body);
  EXPECT_NE(bag->_collider.Get(), nullptr);

  // Highlight switches, and a bag made visible by hand falls and rests on the ground.
  bag->StartHighlighter();
  EXPECT_TRUE(bag->highLightOutline->Enabled());
  bag->StopHighlighter();
  EXPECT_FALSE(bag->highLightOutline->Enabled());
  // Two seconds are enough for the 1 m fall and for the bag to settle.
  world.RunFor(2.f);
  EXPECT_LT(o->node().Position().y, 0.5f);
  EXPECT_GT(o->node().Position().y, 0.f);
}

TEST_F(TrashTemplateTest, AnInvisibleBagFollowsItsHolderWithoutCollidingAndDropsWhenMade) {
  Build();
  // Spawned straight under the holder without a pick, so the picker knows nothing of this bag and
  // its own methods are tested alone.
  engine::SceneObject* o = engine::Instantiate(game::TrashBagTemplate(), &Holder()->node());
  auto* bag = o->GetComponent<Quillmoor::TrashBag>();
  bag->SetBagInvisible();
  EXPECT_TRUE(bag->_rigidBody->IsKinematic());
  EXPECT_FALSE(bag->_collider->Enabled());
  EXPECT_FALSE(bag->trashBagModel->ActiveSelf());
  // Nothing the aim ray could find, and it stays with the holder through physics steps.
  world.RunFor(0.5f);
  // A body that was not kinematic would have fallen away from the holder within this half second.
  EXPECT_LT(glm::length(o->node().Position() - Holder()->node().Position()), 1e-4f);
  const engine::Vec3 eye = camera->node().Position();
  auto hit = engine::Physics::Raycast(eye, glm::normalize(o->node().Position() - eye), 3.f);
  // The ray points straight at the bag's origin, so its collider is what would be hit if it were
  // still on. A hit on another object is allowed.
  EXPECT_TRUE(!hit || hit->Object() != o);

  // Undoes each of the three changes made by SetBagInvisible() and also detaches the bag from the
  // holder, so that it can fall freely.
  bag->CreateBag();
  EXPECT_EQ(o->Parent(), nullptr);
  EXPECT_FALSE(bag->_rigidBody->IsKinematic());
  EXPECT_TRUE(bag->_collider->Enabled());
  EXPECT_TRUE(bag->trashBagModel->ActiveSelf());
}

}  // namespace
