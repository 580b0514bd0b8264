// Labels behind the hall's walls are hidden; the label's own machine, and loose things that
// move, do not hide it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/label_layout.h"
#include "engine/render/world_label.h"
#include "game/presentation/label_occlusion.h"
#include "support/test_world.h"

using engine::Vec3;

namespace {

engine::SceneObject* Box(engine::Scene& s, const std::string& name, engine::SceneObject* parent, Vec3 at, Vec3 size) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  o->node().SetPosition(at);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  return o;
}

engine::WorldLabel* Label(engine::SceneObject* o, const std::string& text, Vec3 offset) {
  auto* l = o->AddComponent<engine::WorldLabel>();
  l->text = text;
  l->offset = offset;
  return l;
}

TEST(LabelOcclusionTest, AWallHidesALabelItsOwnMachineAndLooseThingsDoNot) {
  testing_support::TestWorld world;
  engine::Camera* camera = nullptr;
  world.Load([&](engine::Scene& s) {
    camera = s.CreateObject("Cam")->AddComponent<engine::Camera>();  // at the origin, looking down -Z
    s.CreateObject("LabelOcclusion")->AddComponent<game::LabelOcclusion>();
    // Behind a wall at z = -4.
    Box(s, "Wall", nullptr, {-3.f, 0.f, -4.f}, {4.f, 4.f, 0.3f});
    Label(s.CreateObject("Storage"), "STORAGE", {-3.f, 0.f, -10.f});
    // Standing on its own machine, seen across the machine's top.
    engine::SceneObject* shredder = Box(s, "Shredder", nullptr, {0.f, -1.6f, -8.f}, {3.f, 3.f, 3.f});
    Label(shredder, "SHREDDER", {0.f, 1.45f, 0.f});  // the ray grazes the machine on its way
    // Behind a bag in flight.
    engine::SceneObject* bag = Box(s, "Bag", nullptr, {3.f, 0.f, -3.f}, {0.6f, 0.6f, 0.6f});
    bag->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    Label(s.CreateObject("Desk"), "DESK", {6.f, 0.f, -6.f});
  });
  world.Step();
  auto placed = [&] {
    std::vector<std::string> out;
    for (const engine::PlacedLabel& p : engine::LayoutWorldLabels(*camera, engine::ApproximateTextSize))
      out.push_back(p.label->text);
    return out;
  };
  EXPECT_EQ(placed(), (std::vector<std::string>{"DESK", "SHREDDER"}));
  // Gone with the scene's occlusion: nothing hides a label.
  world.Scene().Find("LabelOcclusion")->SetActive(false);
  EXPECT_FALSE(engine::HasLabelOcclusionTest());
  EXPECT_EQ(placed(), (std::vector<std::string>{"DESK", "SHREDDER", "STORAGE"}));
}

}  // namespace
