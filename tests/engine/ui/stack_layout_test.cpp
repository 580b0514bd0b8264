/*
 * Checks that a StackLayout places its items downwards from its top offset and can size its owner
 * to fit them. Arrange is called by hand after each change, so no frame has to run. Positions are
 * negative because the items are anchored to the top edge and y points up.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/stack_layout.h"

using namespace engine;

TEST(StackLayoutTest, ShownElementsStackFromTheTopAndHiddenOnesLeaveNoGap) {
  Engine e;
  Scene& s = e.Scenes().Active();
  SceneObject* panel = s.CreateObject("Panel");
  panel->AddComponent<RectNode>();
  auto make = [&](const char* name, float height, Vec2 pivot) {
    SceneObject* o = s.CreateObject(name, panel);
    auto* r = o->AddComponent<RectNode>();
    r->Place({0.5f, 1.f}, {0.f, 0.f}, {300.f, height});
    // Set after Place, so that this pivot is the one that counts.
    r->pivot = pivot;
    return r;
  };
  RectNode* a = make("A", 100.f, {0.5f, 1.f});
  RectNode* b = make("B", 50.f, {0.5f, 0.5f});  // pivot in the middle: its centre goes lower
  RectNode* c = make("C", 80.f, {0.5f, 1.f});
  auto* stack = panel->AddComponent<StackLayout>();
  stack->top = -10.f;
  stack->spacing = 20.f;
  stack->items = {a, b, c};
  stack->Arrange();
  EXPECT_FLOAT_EQ(a->anchoredPosition.y, -10.f);
  EXPECT_FLOAT_EQ(b->anchoredPosition.y, -155.f);  // top edge at -130, centre 25 lower
  // B spans -130 to -180, and another 20 of spacing puts the top of C at -200.
  EXPECT_FLOAT_EQ(c->anchoredPosition.y, -200.f);
  a->Owner().SetActive(false);
  stack->Arrange();
  // With A hidden, B's top edge moves to -10 and its centre to -35. It ends at -60, so C starts at
  // -80.
  EXPECT_FLOAT_EQ(b->anchoredPosition.y, -35.f);
  EXPECT_FLOAT_EQ(c->anchoredPosition.y, -80.f);
}

TEST(StackLayoutTest, AFittedOwnerShrinksWhenAnElementIsHidden) {
  Engine e;
  Scene& s = e.Scenes().Active();
  SceneObject* panel = s.CreateObject("Panel");
  // The height of 999 is a dummy that the fit must replace, while the width of 400 must survive.
  panel->AddComponent<RectNode>()->sizeDelta = {400.f, 999.f};
  auto make = [&](const char* name, float height) {
    auto* r = s.CreateObject(name, panel)->AddComponent<RectNode>();
    r->Place({0.5f, 1.f}, {0.f, 0.f}, {300.f, height});
    return r;
  };
  RectNode* a = make("A", 100.f);
  RectNode* b = make("B", 60.f);
  auto* stack = panel->AddComponent<StackLayout>();
  stack->top = -30.f;
  stack->spacing = 20.f;
  stack->fitBottom = 40.f;
  stack->items = {a, b};
  stack->Arrange();
  // 30 above, 100 + 20 + 60, 40 below.
  EXPECT_FLOAT_EQ(panel->GetComponent<RectNode>()->sizeDelta.y, 250.f);
  a->Owner().SetActive(false);
  stack->Arrange();
  // Hiding A removes its height and one spacing: 30 + 60 + 40 = 130.
  EXPECT_FLOAT_EQ(panel->GetComponent<RectNode>()->sizeDelta.y, 130.f);
  EXPECT_FLOAT_EQ(panel->GetComponent<RectNode>()->sizeDelta.x, 400.f);
}
