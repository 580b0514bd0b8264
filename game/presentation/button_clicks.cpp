/*
 * Links a button's click to the action of a subclass. Awake subscribes to the button on the same
 * object, and the virtual OnClick then quits, opens a link or opens the store page.
 */
#include "game/presentation/button_clicks.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/services/app_services.h"
#include "engine/ui/button.h"

void ButtonClicks::Awake() {
  button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning(Owner().Path() + ": " + TypeName() + " has no Button on its object");
    return;
  }
  button->onClick.AddListener(this, [this] { OnClick(); });
}

void ButtonClickExit::OnClick() {
  engine::App::Current().Quit();
}

void ButtonClickLink::OnClick() {
  engine::App::Current().OpenURL(link);
}

// The identifier is appended to the address unescaped, so a character such as '&' would alter the
// query: "com.game_1" passes, while "a&b" gives an empty result and OnClick opens nothing.
std::string ButtonClickRateUs::StoreUrlFor(const std::string& identifier) {
  if (identifier.empty() || identifier.front() == '.' || identifier.back() == '.') return "";
  for (char c : identifier) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (!ok) return "";
  }
  return std::string(kStoreDetailsUrl) + identifier;
}

void ButtonClickRateUs::OnClick() {
  engine::App& app = engine::App::Current();
  const std::string id = app.Identifier();
  const std::string url = StoreUrlFor(id);
  if (url.empty()) {
    engine::Log::Error("Rate us: the app identifier \"" + id + "\" is not a package name; nothing opened");
    return;
  }
  app.OpenURL(url);
}
