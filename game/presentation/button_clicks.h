#pragma once
// ButtonClicks: a component that reacts to the click of the button on its own object. Each
// subclass says what a click does; the base wires the listener once the object exists.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
}

class ButtonClicks : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;

  void Awake() override;
  virtual void OnClick() = 0;
  const char* TypeName() const override { return "ButtonClicks"; }
};

// Asks the application to quit.
class ButtonClickExit : public ButtonClicks {
 public:
  void OnClick() override;
  const char* TypeName() const override { return "ButtonClickExit"; }
};

// Opens `link` in the system's browser (web addresses only; anything else is refused and
// logged by the app service).
class ButtonClickLink : public ButtonClicks {
 public:
  std::string link;

  void OnClick() override;
  const char* TypeName() const override { return "ButtonClickLink"; }
};

// Opens the store page of this app, found by the app's own identifier.
class ButtonClickRateUs : public ButtonClicks {
 public:
  static constexpr const char* kStoreDetailsUrl = "https://play.google.com/store/apps/details?id=";

  void OnClick() override;
  // The store address for `identifier`, or "" when the identifier is not a well-formed
  // package name (letters, digits, '_' and '.'), so nothing odd ever reaches the opener.
  static std::string StoreUrlFor(const std::string& identifier);
  const char* TypeName() const override { return "ButtonClickRateUs"; }
};
