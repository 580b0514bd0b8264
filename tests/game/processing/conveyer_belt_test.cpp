// The belt carries the bodies resting on it that are marked for its kind of belt, at its
// speed in metres per second, and lets go of them when they leave it.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/scene.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/processing/conveyer_belt.h"
#include "support/test_world.h"

namespace {

using Quillmoor::ConveyerBelt;
using Quillmoor::ConveyerBeltType;

struct RideCase {
  const char* name;
  std::optional<ConveyerBeltType> mark;  // none: an unmarked body
  bool held;                             // kinematic, as while the pointer drags it
  bool carried;
};

class ConveyerBeltTest : public ::testing::TestWithParam<RideCase> {
 protected:
  void Build(const RideCase& c) {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* b = s.CreateObject("Belt");
      b->AddComponent<engine::BoxCollider>()->SetSize({20.f, 0.2f, 2.f});
      belt = b->AddComponent<ConveyerBelt>();
      belt->beltType = ConveyerBeltType::SortingMachine;
      belt->moveDirection = ConveyerBelt::MoveDirection::Right;
      belt->speed = 1.f;
      engine::SceneObject* o = s.CreateObject("Item");
      o->node().SetPosition({-5.f, 0.25f, 0.f});
      o->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.3f));
      body = o->AddComponent<engine::Rigidbody>();
      if (c.mark) o->AddComponent<Quillmoor::ConveyerBeltItem>()->beltType = *c.mark;
      item = o;
    });
    world.RunFor(0.5f);  // settles onto the belt
    if (c.held) body->SetIsKinematic(true);
  }

  testing_support::TestWorld world;
  ConveyerBelt* belt = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::SceneObject* item = nullptr;
};

TEST_P(ConveyerBeltTest, OnlyAMarkedLooseBodyOfItsKindRides) {
  const RideCase& c = GetParam();
  Build(c);
  const float x0 = item->node().Position().x;
  world.RunFor(2.f);
  const float moved = item->node().Position().x - x0;
  if (c.carried) {
    EXPECT_NEAR(moved, 2.f, 0.15f) << "1 m/s for 2 s";
    EXPECT_NEAR(item->node().Position().z, 0.f, 0.05f) << "straight along the belt";
  } else {
    EXPECT_NEAR(moved, 0.f, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConveyerBeltTest,
    ::testing::Values(RideCase{"Marked", ConveyerBeltType::SortingMachine, false, true},
                      RideCase{"MarkedForAnotherBelt", ConveyerBeltType::PaperShredder, false, false},
                      RideCase{"Unmarked", std::nullopt, false, false},
                      RideCase{"HeldByThePointer", ConveyerBeltType::SortingMachine, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Off the far end the body is no longer the belt's: it falls freely and may turn again.
TEST_F(ConveyerBeltTest, ABodyOffTheEndIsLetGo) {
  Build({"Marked", ConveyerBeltType::SortingMachine, false, true});
  ASSERT_EQ(belt->itemsOnBelt.size(), 1u);
  EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::FreezeRotation);
  world.RunFor(16.f);
  EXPECT_TRUE(belt->IsEmpty());
  EXPECT_LT(item->node().Position().y, 0.f) << "it fell past the end";
  EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::None);
}

}  // namespace
