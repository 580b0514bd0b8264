/*
 * Clicks buttons by their path in the UI and checks what each click component causes: a quit
 * request, an opened address, a sound, or nothing. LoadWith builds a one-button scene and installs
 * a recording opener in place of the real one, so the tests read the addresses from a list. A
 * component may be configured before it wakes, and settings may be changed between clicks to show
 * when they are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/app_services.h"
#include "engine/services/url_opener.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/presentation/button_click_sound.h"
#include "game/presentation/button_clicks.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

class ButtonClicksTest : public ::testing::Test {
 protected:
  // Loads a scene with one button carrying T; `setup` may set T's fields before it wakes.
  template <class T>
  T* LoadWith(std::function<void(T&)> setup = {}) {
    T* made = nullptr;
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* b = game_test::MakeButton(s, "Button", game_test::MakeCanvas(s));
      made = b->AddComponent<T>();
      if (setup) setup(*made);
    });
    // The App takes ownership of the opener and the fixture keeps only a raw pointer to it.
    // Another LoadWith replaces both, so the list of opened addresses starts empty again after
    // each load.
    auto opener = std::make_unique<engine::RecordingUrlOpener>();
    opened = opener.get();
    engine::App::Of(world.Engine()).SetUrlOpener(std::move(opener));
    world.Step();
    return made;
  }
  TestWorld world;
  engine::RecordingUrlOpener* opened = nullptr;
};

TEST_F(ButtonClicksTest, ExitClickRequestsQuit) {
  LoadWith<ButtonClickExit>();
  // Loading the button must not ask for a quit by itself; only the click may.
  EXPECT_FALSE(world.Engine().QuitRequested());
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Button"));
  EXPECT_TRUE(world.Engine().QuitRequested());
}

TEST_F(ButtonClicksTest, LinkOpensOnlyWebAddresses) {
  struct Case {
    const char* link;
    bool opens;
  };
  // Only http and https addresses get through. The scheme alone is not enough, since a space in
  // the host is refused too, and the store's own market scheme is refused like any other.
  const Case cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"https://exa mple.org", false},
      {"market://details?id=x", false},
  };
  for (const Case& c : cases) {
    // The scene is loaded anew for every case, so the expected size below is one and not a running
    // total.
    auto* link = LoadWith<ButtonClickLink>([&](ButtonClickLink& l) { l.link = c.link; });
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(engine::UiQuery::Click("Canvas/Button"));
    if (c.opens) {
      ASSERT_EQ(opened->opened.size(), 1u) << c.link;
      EXPECT_EQ(opened->opened[0], c.link);
    } else {
      EXPECT_TRUE(opened->opened.empty()) << c.link;
    }
  }
}

TEST_F(ButtonClicksTest, RateUsOpensTheStorePageOfTheAppIdentifier) {
  LoadWith<ButtonClickRateUs>();
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Button"));
  ASSERT_EQ(opened->opened.size(), 1u);
  EXPECT_EQ(opened->opened[0],
            std::string(ButtonClickRateUs::kStoreDetailsUrl) + engine::App::kDefaultIdentifier);

  // Changed after the button has woken, so the second click proves that the identifier is read at
  // click time and not kept from the start. The digit and the underscore are valid in a package
  // name.
  engine::Settings::Current().SetString(engine::App::kIdentifierSetting, "org.example.sorter_2");
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Button"));
  ASSERT_EQ(opened->opened.size(), 2u);
  EXPECT_EQ(opened->opened[1], "https://play.google.com/store/apps/details?id=org.example.sorter_2");
}

TEST_F(ButtonClicksTest, RateUsRefusesAnIdentifierThatIsNotAPackageName) {
  LoadWith<ButtonClickRateUs>();
  // Each text breaks the form of a package name, and some would also change the address they are
  // appended to: "a&b=c" would add a second query parameter.
  for (const char* bad : {"a&b=c", "com.x/../y", "with space", ".leading", "x?y"}) {
    engine::Settings::Current().SetString(engine::App::kIdentifierSetting, bad);
    ASSERT_TRUE(engine::UiQuery::Click("Canvas/Button"));
    // The recorder is not replaced inside this loop, so an empty list covers all the identifiers
    // tried so far.
    EXPECT_TRUE(opened->opened.empty()) << bad;
  }
  EXPECT_TRUE(world.Log().ContainsSubstring("is not a package name"));
}

TEST_F(ButtonClicksTest, SoundButtonPlaysItsSoundOnceOver) {
  AudioManager* audio = nullptr;
  world.Load([&](engine::Scene& s) {
    audio = game_test::MakeAudio(s, {SoundName::ButtonTap});
    engine::SceneObject* b = game_test::MakeButton(s, "Button", game_test::MakeCanvas(s));
    b->AddComponent<ButtonClickSound>()->soundName = SoundName::ButtonTap;
  });
  world.Step();
  engine::AudioSource* src = game_test::SourceOf(audio, SoundName::ButtonTap);
  ASSERT_NE(src, nullptr);
  // Checked before the click, so that the playing seen afterwards can only come from it.
  EXPECT_FALSE(src->IsPlaying());
  ASSERT_TRUE(engine::UiQuery::Click("Canvas/Button"));
  world.Step();
  EXPECT_TRUE(src->IsPlaying());
}

TEST_F(ButtonClicksTest, SoundButtonWithoutAudioManagerDoesNothing) {
  LoadWith<ButtonClickSound>([](ButtonClickSound& b) { b.soundName = SoundName::ButtonTap; });
  EXPECT_TRUE(engine::UiQuery::Click("Canvas/Button"));
  world.Step();
}

TEST_F(ButtonClicksTest, ClickComponentWithoutButtonWarnsAndStaysInert) {
  // The object has no button to listen to, so the component must warn while the scene loads,
  // before the first step.
  world.Load([](engine::Scene& s) { s.CreateObject("Bare")->AddComponent<ButtonClickExit>(); });
  EXPECT_TRUE(world.Log().ContainsSubstring("has no Button"));
  world.Step();
  EXPECT_FALSE(world.Engine().QuitRequested());
}

}  // namespace
