// Dragging items off the sorting belt with the pointer (mouse or touch) through the sorting
// camera, and the hint at the item's basket.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/outline.h"
#include "game/flow/area_detector.h"
#include "game/processing/baskets.h"
#include "game/processing/sorting_machine.h"
#include "game/support/game_globals.h"
#include "sorting_fixture.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using Quillmoor::Baskets;
using Quillmoor::SortingMachine;
using Quillmoor::TrashableItem;
using testing_support::TestWorld;
namespace st = sorting_test;
using T = Quillmoor::InventoryItemType;

namespace {

// Paper, plastic, metal, wood: the machine's four basket fields.
constexpr std::array<T, 4> kBasketTypes = {T::Paper, T::Plastic, T::Metal, T::Wood};

// The constructor builds the whole scene, so a test can press at once. The index of a basket in
// `baskets` follows kBasketTypes, and LitBasket() answers with that index: 2 means metal.
class SortingDragTest : public ::testing::Test {
 protected:
  SortingDragTest() {
    game_testing::ResetGameGlobals();
    savedWidth = engine::Screen::Width();
    savedHeight = engine::Screen::Height();
    // Set before the cameras exist, and restored in the destructor because the size is global.
    engine::Screen::SetSize(1280, 720);
    world.Load([this](engine::Scene& s) {
      SceneObject* m = s.CreateObject("SortingMachine");
      machine = m->AddComponent<SortingMachine>();
      machine->inventory = st::RawInventory(m, materials, 50);
      machine->outputPosition = m;
      machine->outputBeltAreaDetector = s.CreateObject("BeltArea")->AddComponent<Quillmoor::AreaDetector>();
      for (size_t i = 0; i < kBasketTypes.size(); ++i) {
        SceneObject* b = s.CreateObject("Basket_" + std::string(Quillmoor::ToString(kBasketTypes[i])));
        // Gives x = -3, -1, 1 and 3, all at z = 3, clear of the item at (0.5, 0, 0.5).
        b->node().SetPosition({-3.f + 2.f * static_cast<float>(i), 0.f, 3.f});
        baskets[i] = b->AddComponent<Baskets>();
        baskets[i]->myType = kBasketTypes[i];
        baskets[i]->outline = b->AddComponent<engine::Outline>();
        baskets[i]->outline->SetEnabled(false);
        SceneObject* arrow = s.CreateObject("Arrow", b);
        arrow->SetActive(false);
        baskets[i]->arrow = arrow;
      }
      // These four have to match the order of kBasketTypes, or LitBasket() would name the wrong
      // material.
      machine->paperBasket = baskets[0];
      machine->plasticBasket = baskets[1];
      machine->metalBasket = baskets[2];
      machine->woodBasket = baskets[3];
      // The player's camera looks at the belt from the side; the sorting camera from above.
      SceneObject* eye = s.CreateObject("PlayerCamera");
      eye->node().SetPosition({0.f, 1.5f, 6.f});
      eye->node().LookAt({0.5f, 0.f, 0.5f});
      playerCamera = eye->AddComponent<engine::Camera>();
      sortCam = s.CreateObject("SortingCamera");
      sortCam->node().SetPosition({0.f, 6.f, 0.f});
      // Looking exactly straight down would leave the camera's roll undefined, hence the tiny z
      // offset.
      sortCam->node().LookAt({0.f, 0.f, 0.01f});
      camera = sortCam->AddComponent<engine::Camera>();
      machine->_camera = camera;
      item = Item(s, T::Metal, {0.5f, 0.f, 0.5f});
    });
    world.Step();
  }
  ~SortingDragTest() override {
    engine::Screen::SetSize(savedWidth, savedHeight);
    game_testing::ResetGameGlobals();
  }

  // The falling variant is asked for because it brings the Rigidbody that a drag switches to
  // kinematic; gravity is then turned off so the item stays at `at` until something moves it.
  TrashableItem* Item(engine::Scene& s, T type, const Vec3& at) {
    TrashableItem* i = st::Item(s, type, at, /*falling=*/true);
    i->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    return i;
  }
  Vec2 OnScreen(const engine::Camera& cam, const Vec3& at) const {
    const Vec3 p = cam.WorldToScreenPoint(at);
    return {p.x, p.y};
  }
  // -1 for none; fails when outline and arrow disagree or more than one is lit.
  int LitBasket() const {
    // The checks are EXPECTs because a fatal ASSERT can't be used in a function that returns a
    // value. With two baskets lit the test fails and the last one is returned.
    int lit = -1;
    for (size_t i = 0; i < baskets.size(); ++i) {
      const bool outline = baskets[i]->outline->Enabled();
      EXPECT_EQ(outline, baskets[i]->arrow->ActiveSelf()) << i;
      if (outline) {
        EXPECT_EQ(lit, -1) << "two baskets lit";
        lit = static_cast<int>(i);
      }
    }
    return lit;
  }
  // Needs a living item: after the item is destroyed the Ref is empty and must not be followed.
  engine::Rigidbody* Body() const { return item->GetComponent<engine::Rigidbody>(); }

  TestWorld world;
  st::Materials materials;
  SortingMachine* machine = nullptr;
  std::array<Baskets*, 4> baskets{};
  engine::Camera* playerCamera = nullptr;
  engine::Camera* camera = nullptr;
  SceneObject* sortCam = nullptr;
  engine::Ref<TrashableItem> item;
  // Comes after the world in the class, so it is destroyed first.
  engine::InputInjector input;
  int savedWidth = 0, savedHeight = 0;
};

// The pointer's down, move and up by mouse or by the first finger.
struct Pointer {
  // Ends up as the suffix of the test's name, so it may hold only letters, digits and underscores
  // and must differ between parameters.
  const char* name;
  bool touch;
};

class SortingDragPointerTest : public SortingDragTest, public ::testing::WithParamInterface<Pointer> {
 protected:
  // Touch uses finger 0 in all three calls, so they form one gesture.
  void Down(Vec2 p) { GetParam().touch ? input.TouchDown(0, p) : input.PointerDown(p); }
  void Move(Vec2 p) { GetParam().touch ? input.TouchMove(0, p) : input.PointerMove(p); }
  void Up(Vec2 p) { GetParam().touch ? input.TouchUp(0, p) : input.PointerUp(p); }
};

TEST_P(SortingDragPointerTest, AGrabCarriesTheItemOverThePlaneAndLightsItsBasketUntilLetGo) {
  // Copied before the press, since the grab lifts the item and the height checks need where it
  // lay.
  const Vec3 start = item->node().Position();
  Down(OnScreen(*camera, start));
  world.Step();
  ASSERT_EQ(machine->draggedItem.Get(), item.Get());
  EXPECT_NEAR(machine->itemPickHeight, start.y + machine->itemPickHeightOffset, 1e-4f);
  EXPECT_TRUE(Body()->IsKinematic());
  EXPECT_EQ(LitBasket(), 2) << "metal's basket";

  const Vec2 target = OnScreen(*camera, {-2.f, 0.f, 2.f});
  Move(target);
  world.Step(2);
  // The item sits where the pointer's ray meets the drag plane, shifted by the grab offset.
  const engine::Ray ray = camera->ScreenPointToRay(target);
  // Solves origin.y + t * direction.y = itemPickHeight for t. With an origin at height 6, a ray
  // straight down (-1) and a plane at 1, t = (1 - 6) / -1 = 5.
  const Vec3 onPlane = ray.GetPoint((machine->itemPickHeight - ray.origin.y) / ray.direction.y);
  EXPECT_LT(glm::distance(item->node().Position(), onPlane + machine->offset), 1e-3f);
  // The check above uses the machine's own height and offset, so it could hold for wrong values of
  // them. These two bounds don't: x must have gone from 0.5 towards -2, and y must have risen.
  EXPECT_LT(item->node().Position().x, -1.f);
  EXPECT_GT(item->node().Position().y, start.y + 0.5f) << "carried over the belt, not through it";
  EXPECT_EQ(LitBasket(), 2);

  Up(target);
  world.Step();
  EXPECT_EQ(machine->draggedItem.Get(), nullptr);
  EXPECT_FALSE(Body()->IsKinematic()) << "it falls where it was let go";
  EXPECT_EQ(LitBasket(), -1);
}

// With the sorting camera's object inactive, a press must do nothing, even at the pixel where that
// camera would show the item. Each attempt also moves 200 pixels, so a drag that had begun would
// show in the position check at the end.
TEST_P(SortingDragPointerTest, NothingIsDraggedInThePlayersView) {
  sortCam->SetActive(false);
  world.Step();
  // Straight at the item through the player's camera, and where it would be through the
  // sorting camera.
  for (Vec2 at : {OnScreen(*playerCamera, item->node().Position()), OnScreen(*camera, item->node().Position())}) {
    Down(at);
    world.Step();
    Move(at + Vec2(200.f, 0.f));
    world.Step();
    EXPECT_EQ(machine->draggedItem.Get(), nullptr);
    EXPECT_FALSE(Body()->IsKinematic());
    EXPECT_EQ(LitBasket(), -1);
    // Released so that the second point gets a press of its own.
    Up(at);
    world.Step();
  }
  EXPECT_LT(glm::distance(item->node().Position(), Vec3(0.5f, 0.f, 0.5f)), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, SortingDragPointerTest,
                         ::testing::Values(Pointer{"Mouse", false}, Pointer{"Touch", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pointer is never released here. The machine has to drop the dead item by itself, and the
// held pointer must not count as a new press for whatever lies there next.
TEST_F(SortingDragTest, AnItemDestroyedUnderTheFingerCountsAsLetGo) {
  input.PointerDown(OnScreen(*camera, item->node().Position()));
  world.Step();
  ASSERT_TRUE(machine->draggedItem);
  engine::Destroy(&item->Owner());  // dropped into a basket while still held
  world.Step(2);
  EXPECT_EQ(machine->draggedItem.Get(), nullptr);
  EXPECT_EQ(LitBasket(), -1);
  // Another item under the still-held pointer is not picked up without a new press.
  TrashableItem* next = Item(world.Scene(), T::Paper, {0.5f, 0.f, 0.5f});
  // The new item lies exactly where the first was pressed, so a machine that grabs whenever the
  // pointer is down would take it in these steps.
  world.Step(2);
  EXPECT_EQ(machine->draggedItem.Get(), nullptr);
  EXPECT_FALSE(next->GetComponent<engine::Rigidbody>()->IsKinematic());
}

// Here the item survives, so beyond clearing the drag the machine must also give its body back to
// physics, though no release arrives.
TEST_F(SortingDragTest, LeavingTheSortingViewMidDragLetsTheItemGo) {
  input.PointerDown(OnScreen(*camera, item->node().Position()));
  world.Step();
  ASSERT_TRUE(machine->draggedItem);
  sortCam->SetActive(false);
  world.Step();
  EXPECT_EQ(machine->draggedItem.Get(), nullptr);
  EXPECT_FALSE(Body()->IsKinematic());
  EXPECT_EQ(LitBasket(), -1);
}

// One item is reused and its type changed between drags, so the hint has to follow the type at the
// time of the grab. PressedPaper can be dragged like the others but has no basket, so nothing
// lights.
TEST_F(SortingDragTest, EachMaterialLightsItsOwnBasket) {
  struct Case {
    T type;
    int lit;
  };
  for (const Case& c : {Case{T::Paper, 0}, Case{T::Plastic, 1}, Case{T::Metal, 2}, Case{T::Wood, 3},
                        Case{T::PressedPaper, -1}}) {
    item->type = c.type;
    input.PointerDown(OnScreen(*camera, item->node().Position()));
    world.Step();
    ASSERT_TRUE(machine->draggedItem) << ToString(c.type);
    EXPECT_EQ(LitBasket(), c.lit) << ToString(c.type);
    input.PointerUp(OnScreen(*camera, item->node().Position()));
    world.Step();
    EXPECT_EQ(LitBasket(), -1);
    Body()->SetIsKinematic(false);
    // The drag left the item lifted, so it is put back on its starting point to give every case
    // the same press.
    item->node().SetPosition({0.5f, 0.f, 0.5f});
    world.Step();
  }
}

// Two ways to miss: the crate has a collider but is no sortable item, and the second point has
// nothing at all under it.
TEST_F(SortingDragTest, APressOnSomethingElseStartsNoDrag) {
  SceneObject* crate = world.Scene().CreateObject("Crate");
  crate->node().SetPosition({-1.5f, 0.f, -1.f});
  crate->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
  world.Step();
  for (Vec3 at : {crate->node().Position(), Vec3(2.f, 0.f, -2.f)}) {
    input.PointerDown(OnScreen(*camera, at));
    world.Step();
    EXPECT_EQ(machine->draggedItem.Get(), nullptr);
    input.PointerUp(OnScreen(*camera, at));
    world.Step();
  }
}

}  // namespace
