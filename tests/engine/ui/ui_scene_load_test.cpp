/*
 * Checks when a requested scene load takes effect. A load asked for while a click is being routed,
 * or inside a defer scope, has to wait, since loading at once would destroy objects still in use.
 * Once the click or the scope ends, the new scene is active without a frame having run.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_query.h"

namespace {

// A scene with one full-screen button whose click loads `target`.
void ButtonScene(engine::Scene& s, const std::string& target, int* clicks) {
  auto* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* o = s.CreateObject("Go", canvas);
  o->AddComponent<engine::RectNode>()->Stretch();
  o->AddComponent<engine::Image>();
  auto* b = o->AddComponent<engine::Button>();
  // A second listener after the loading one: it must still run, on live objects.
  b->onClick.AddListener([target] { engine::Engine::Current().Scenes().Load(target); });
  b->onClick.AddListener([clicks] { ++*clicks; });
}

TEST(UiSceneLoad, AClickThatLoadsASceneOutsideAFrameLoadsItOnceTheClickIsRouted) {
  // The screen size is shared by the whole process, so it is set here and not taken from an
  // earlier test.
  engine::Screen::SetSize(1920, 1080);
  engine::Engine e;
  int clicks = 0;
  e.Scenes().Register("A", [&](engine::Scene& s) { ButtonScene(s, "B", &clicks); });
  e.Scenes().Register("B", [](engine::Scene& s) { s.CreateObject("BMarker"); });
  e.Scenes().Load("A");
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Go"));
  // Proves that the second listener ran although the first had already asked for scene B.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(e.Scenes().ActiveName(), "B");
  EXPECT_FALSE(e.Scenes().LoadPending());
}

TEST(UiSceneLoad, ADeferScopeHoldsALoadUntilItCloses) {
  engine::Engine e;
  e.Scenes().Register("A", [](engine::Scene& s) { s.CreateObject("AMarker"); });
  e.Scenes().Register("B", [](engine::Scene& s) { s.CreateObject("BMarker"); });
  e.Scenes().Load("A");
  e.Scenes().BeginDeferLoads();
  e.Scenes().Load("B");
  // The request is held back, so A is still the active scene.
  EXPECT_EQ(e.Scenes().ActiveName(), "A");
  e.Scenes().EndDeferLoads();
  EXPECT_EQ(e.Scenes().ActiveName(), "B");
}

}  // namespace
