/*
 * Checks how pointer input finds a UI element and becomes press, release, click and drag events.
 * The tests feed UiSystem raw pointer states at a position, or use UiQuery to act on an element by
 * its path. The topmost graphic under the pointer takes the event, which then goes to the nearest
 * handler on it or above it. The fixture builds one canvas, and listeners count what arrives.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Vec2;

// A component that only overrides the pointer hooks (press-and-hold buttons do this).
struct HoldProbe : engine::Component {
  // Counted separately, so a test can tell a press from a completed click.
  int downs = 0, ups = 0, clicks = 0;
  void OnPointerDown() override { ++downs; }
  void OnPointerUp() override { ++ups; }
  void OnPointerClick() override { ++clicks; }
};

class UiPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At this size the canvas scale is 1, so reference units and screen pixels are the same
    // numbers and tests can point straight at an element's coordinates.
    engine::Screen::SetSize(1920, 1080);
    canvas = e.Scenes().Active().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // A button at `center` (reference units from the bottom left), 200x100.
  engine::Button* MakeButton(const std::string& name, Vec2 center, engine::SceneObject* parent = nullptr,
                             int* clicks = nullptr) {
    auto* o = e.Scenes().Active().CreateObject(name, parent ? parent : canvas);
    auto* r = o->AddComponent<engine::RectNode>();
    r->Place({0.f, 0.f}, center, {200.f, 100.f});
    r->pivot = {0.5f, 0.5f};
    // The image is the graphic that the pointer hits; the button on the same object handles the
    // event.
    o->AddComponent<engine::Image>();
    auto* b = o->AddComponent<engine::Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  engine::UiSystem& Ui() { return engine::UiSystem::Get(e); }
  // The flags after the position are held, went down in this call, and went up in this call. A
  // move keeps held set with neither edge, and a release sends only the up edge.
  void Down(Vec2 p) { Ui().ProcessPointer({p, true, true, false}); }
  void Move(Vec2 p) { Ui().ProcessPointer({p, true, false, false}); }
  void Up(Vec2 p) { Ui().ProcessPointer({p, false, false, true}); }

  engine::Engine e;
  engine::SceneObject* canvas = nullptr;
};

TEST_F(UiPointerTest, LaterSiblingIsOnTopAndSiblingOrderCanChangeIt) {
  int a = 0, b = 0;
  auto* first = MakeButton("A", {500, 500}, nullptr, &a);
  MakeButton("B", {550, 500}, nullptr, &b);  // overlaps A on 450..600
  // A spans x 400 to 600 and B 450 to 650, so 560 lies on both and the later sibling B wins.
  Down({560, 500});
  Up({560, 500});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  first->node().SetAsLastSibling();
  Down({560, 500});
  Up({560, 500});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // Outside the overlap only B is there.
  Down({640, 500});
  Up({640, 500});
  EXPECT_EQ(b, 2);
}

TEST_F(UiPointerTest, ClickNeedsDownAndUpOnTheSameElement) {
  int a = 0, b = 0;
  MakeButton("A", {300, 300}, nullptr, &a);
  MakeButton("B", {900, 300}, nullptr, &b);
  Down({300, 300});
  Up({900, 300});  // released over another button
  Down({900, 300});
  Move({300, 300});
  Up({1500, 900});  // released over nothing
  EXPECT_EQ(a + b, 0);
  // A press that leaves and comes back is still a click.
  Down({300, 300});
  Move({900, 300});
  // A covers x 200 to 400 and y 250 to 350, so this release is back on it, though not at the point
  // of the press.
  Up({310, 290});
  EXPECT_EQ(a, 1);
  // An up without a down is not a click.
  Up({900, 300});
  EXPECT_EQ(b, 0);
}

TEST_F(UiPointerTest, NonInteractableButtonTakesThePointerButDoesNotClick) {
  int under = 0, top = 0;
  MakeButton("Under", {500, 500}, nullptr, &under);
  auto* disabled = MakeButton("Top", {500, 500}, nullptr, &top);
  disabled->interactable = false;
  // Both buttons have the same rectangle, so the click on Under lands on Top, which swallows it
  // and does not fire.
  EXPECT_FALSE(engine::UiQuery::Click("Canvas/Under"));
  EXPECT_EQ(top + under, 0);
  disabled->interactable = true;
  EXPECT_TRUE(engine::UiQuery::Click("Canvas/Top"));
  EXPECT_EQ(top, 1);
}

TEST_F(UiPointerTest, CanvasGroupBlockingAndInteractable) {
  int under = 0, inGroup = 0;
  MakeButton("Under", {500, 500}, nullptr, &under);
  auto* panel = e.Scenes().Active().CreateObject("Panel", canvas);
  panel->AddComponent<engine::RectNode>()->Stretch();
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  // The panel was created after Under and so lies above it, with Inner covering the same rectangle
  // as Under.
  MakeButton("Inner", {500, 500}, panel, &inGroup);

  EXPECT_TRUE(engine::UiQuery::Click("Canvas/Panel/Inner"));
  EXPECT_EQ(inGroup, 1);

  // Not interactable: the group still blocks, nothing fires.
  group->interactable = false;
  EXPECT_FALSE(engine::UiQuery::Click("Canvas/Under"));
  // The sum is still the 1 from the first click on Inner.
  EXPECT_EQ(inGroup + under, 1);

  // Not blocking: the pointer passes through the whole group to the button below.
  group->blocksRaycasts = false;
  EXPECT_TRUE(engine::UiQuery::Click("Canvas/Under"));
  EXPECT_EQ(under, 1);
  EXPECT_EQ(inGroup, 1);

  // A faded-out (alpha 0) but blocking panel still blocks: invisible hit zones are a feature.
  group->blocksRaycasts = true;
  group->interactable = true;
  group->alpha = 0.f;
  EXPECT_TRUE(engine::UiQuery::Click("Canvas/Panel/Inner"));
  EXPECT_EQ(inGroup, 2);
}

TEST_F(UiPointerTest, EventsBubbleFromAChildGraphicToTheNearestHandler) {
  int clicks = 0;
  MakeButton("Btn", {800, 800}, nullptr, &clicks);
  auto* icon = e.Scenes().Active().CreateObject("Icon", canvas->FindChild("Btn"));
  icon->AddComponent<engine::RectNode>()->Stretch(20, 20, 20, 20);
  icon->AddComponent<engine::Image>();
  auto* probe = canvas->FindChild("Btn")->AddComponent<HoldProbe>();
  // The icon lies on top of the button but has no handler, so the press climbs to Btn, where both
  // the Button and the probe receive it.
  EXPECT_TRUE(engine::UiQuery::Press("Canvas/Btn/Icon"));
  EXPECT_EQ(probe->downs, 1);
  EXPECT_TRUE(canvas->FindChild("Btn")->GetComponent<engine::Button>()->IsPressed());
  // The release happens over the same element as the press, so it brings both the up and the
  // click.
  engine::UiQuery::Release();
  EXPECT_EQ(probe->ups, 1);
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, InactiveAndDisabledElementsAreNotHit) {
  int a = 0;
  auto* b = MakeButton("A", {500, 500}, nullptr, &a);
  b->OwnerPtr()->SetActive(false);
  Down({500, 500});
  Up({500, 500});
  b->OwnerPtr()->SetActive(true);
  // The object is active again here, so this flag alone keeps the pointer off the button. It is
  // the canvas's one graphic, so nothing is left under the pointer.
  b->OwnerPtr()->GetComponent<engine::Image>()->raycastTarget = false;
  Down({500, 500});
  Up({500, 500});
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(Ui().PointerOverUi());
}

class SliderTest : public UiPointerTest {
 protected:
  void SetUp() override {
    UiPointerTest::SetUp();
    auto* o = e.Scenes().Active().CreateObject("Slider", canvas);
    auto* r = o->AddComponent<engine::RectNode>();
    r->Place({0.f, 0.f}, {600, 100}, {400, 40});
    // The range 0 to 10 is spread over 400 units, so 40 units of travel change the value by 1.
    r->pivot = {0.5f, 0.5f};  // x 400..800
    o->AddComponent<engine::Image>();
    auto* fill = e.Scenes().Active().CreateObject("Fill", o)->AddComponent<engine::RectNode>();
    fill->Stretch();
    slider = o->AddComponent<engine::Slider>();
    slider->minValue = 0.f;
    slider->maxValue = 10.f;
    slider->fillRect = fill;
    slider->onValueChanged.AddListener([this](float v) { seen.push_back(v); });
  }
  engine::Slider* slider = nullptr;
  // The values that the change event reported, in order, so tests can check the number of events
  // as well as the result.
  std::vector<float> seen;
};

TEST_F(SliderTest, DragSetsValueAndFiresTheEvent) {
  // Two steps from 0.25 to 0.75 pass through 0.5, so the values are 2.5, 5 and 7.5.
  EXPECT_TRUE(engine::UiQuery::Drag("Canvas/Slider", {0.25f, 0.5f}, {0.75f, 0.5f}, 2));
  EXPECT_NEAR(slider->Value(), 7.5f, 1e-4f);
  // 2.5 on the press, then each step; the release at the same point changes nothing.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 2.5f, 1e-4f);
  EXPECT_NEAR(seen[1], 5.f, 1e-4f);
  EXPECT_NEAR(seen[2], 7.5f, 1e-4f);
  // The fill follows.
  EXPECT_NEAR(canvas->FindChild("Slider/Fill")->GetComponent<engine::RectNode>()->anchorMax.x, 0.75f, 1e-4f);
}

TEST_F(SliderTest, DragPastTheEndsClampsAndWholeNumbersRound) {
  slider->wholeNumbers = true;
  // (440 - 400) / 400 * 10 = 1.
  Down({440, 100});
  EXPECT_EQ(slider->Value(), 1.f);
  Move({2000, 100});
  Up({2000, 100});
  EXPECT_EQ(slider->Value(), 10.f);
  // A press outside the slider does not move it; a drag from inside to far left does.
  Down({-50, 100});
  Up({-50, 100});
  EXPECT_EQ(slider->Value(), 10.f);
  // 790 gives 9.75, which rounds to 10, so the press leaves the value alone and the drag is what
  // brings it to 0.
  Down({790, 100});
  Move({-50, 100});
  Up({-50, 100});
  EXPECT_EQ(slider->Value(), 0.f);
  // The drags above have filled the list, so it is emptied before events are counted.
  seen.clear();
  slider->SetValue(3.4f);
  slider->SetValue(3.2f);  // both round to 3: one event
  EXPECT_EQ(seen, std::vector<float>{3.f});
}

TEST_F(SliderTest, NonInteractableSliderIgnoresDrags) {
  slider->interactable = false;
  engine::UiQuery::Drag("Canvas/Slider", {0.2f, 0.5f}, {0.9f, 0.5f});
  // 0 is the minimum, where the slider started.
  EXPECT_EQ(slider->Value(), 0.f);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
