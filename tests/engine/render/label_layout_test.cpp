// Where world labels stand on screen: nearer first, an overlapping farther one yields, a
// hidden one is left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/render/label_layout.h"
#include "engine/render/world_label.h"

using engine::Vec3;

namespace {

class LabelLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1920, 1080);
    // Camera at the origin looking down -Z.
    camera = e.Scenes().Active().CreateObject("Cam")->AddComponent<engine::Camera>();
  }
  void TearDown() override { engine::SetLabelOcclusionTest(nullptr); }

  engine::WorldLabel* Label(const std::string& text, Vec3 at) {
    engine::SceneObject* o = e.Scenes().Active().CreateObject(text);
    o->node().SetPosition(at);
    auto* l = o->AddComponent<engine::WorldLabel>();
    l->text = text;
    l->offset = Vec3(0.f);
    return l;
  }
  std::vector<std::string> Placed() {
    std::vector<std::string> out;
    for (const engine::PlacedLabel& p : engine::LayoutWorldLabels(*camera, engine::ApproximateTextSize))
      out.push_back(p.label->text);
    return out;
  }

  engine::Engine e;
  engine::Camera* camera = nullptr;
};

TEST_F(LabelLayoutTest, TheFartherOfTwoOverlappingLabelsYieldsWhateverTheirOrder) {
  // Made far one first: the order they registered in does not decide.
  Label("PLASTIC SHREDDER", {0.2f, 0.05f, -9.f});
  Label("METAL", {0.f, 0.f, -4.f});
  Label("STORAGE", {3.f, 0.f, -5.f});  // well to the right: no overlap
  EXPECT_EQ(Placed(), (std::vector<std::string>{"METAL", "STORAGE"}));
  // Moved apart, both show.
  e.Scenes().Active().Find("PLASTIC SHREDDER")->node().SetPosition({-3.f, 1.5f, -9.f});
  EXPECT_EQ(Placed(), (std::vector<std::string>{"METAL", "STORAGE", "PLASTIC SHREDDER"}));
}

TEST_F(LabelLayoutTest, LabelsBehindTheCameraOffScreenTooFarOrHiddenAreLeftOut) {
  Label("AHEAD", {0.f, 0.f, -5.f});
  Label("BEHIND", {0.f, 0.f, 5.f});
  Label("OFFSCREEN", {40.f, 0.f, -5.f});
  engine::WorldLabel* far = Label("FAR", {-2.f, 0.f, -50.f});
  far->maxDistance = 30.f;
  engine::WorldLabel* walled = Label("WALLED", {2.f, -1.f, -6.f});
  EXPECT_EQ(Placed(), (std::vector<std::string>{"AHEAD", "WALLED"}));
  // A wall in front of one label hides it, and a label it hid no longer blocks another.
  std::vector<std::string> asked;
  engine::SetLabelOcclusionTest([&](const engine::WorldLabel& l, const Vec3& eye, const Vec3& point) {
    asked.push_back(l.text);
    EXPECT_EQ(eye, Vec3(0.f));
    EXPECT_EQ(point, l.WorldPoint());
    return &l == walled;
  });
  EXPECT_EQ(Placed(), (std::vector<std::string>{"AHEAD"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"AHEAD", "WALLED"}));
}

TEST_F(LabelLayoutTest, BoxesScaleWithTheScreenAndCentreOnTheLabelsPoint) {
  engine::WorldLabel* l = Label("BED", {0.f, 0.f, -5.f});
  l->fontSize = 30.f;
  for (int height : {1080, 540}) {
    engine::Screen::SetSize(height * 16 / 9, height);
    const auto placed = engine::LayoutWorldLabels(*camera, engine::ApproximateTextSize);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].pixelSize, 30.f * static_cast<float>(height) / 1080.f);
    const engine::Vec2 centre = placed[0].box.Center();
    EXPECT_NEAR(centre.x, static_cast<float>(height * 16 / 9) * 0.5f, 0.01f);
    EXPECT_NEAR(centre.y, static_cast<float>(height) * 0.5f, 0.01f);
    EXPECT_GT(placed[0].box.Size().x, placed[0].text.Size().x);  // the padding
  }
}

}  // namespace
