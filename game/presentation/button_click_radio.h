#pragma once
// Radio buttons: ButtonClickRadio is one button of a group; ButtonClickRadioSelection keeps
// exactly one of its radios selected, the designer's pick at start and the clicked one later.
#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/presentation/button_clicks.h"

namespace engine {
class Image;
}

class ButtonClickRadio : public ButtonClicks {
 public:
  engine::Ref<engine::Image> onImage;   // shown while selected (may be absent)
  engine::Ref<engine::Image> offImage;  // shown while not selected (may be absent)
  engine::Event<> onSelect;
  engine::Event<> onDeselected;
  engine::Event<ButtonClickRadio*> onClick;
  bool isSelected = false;

  void OnClick() override { onClick.Invoke(this); }
  void Select();
  void Deselect();
  const char* TypeName() const override { return "ButtonClickRadio"; }
};

class ButtonClickRadioSelection : public engine::Behaviour {
 public:
  int32_t selectedIndex = 0;
  std::vector<engine::Ref<ButtonClickRadio>> buttonClickRadios;

  // Runs once every radio exists: listens to each radio and selects the designer's pick.
  void Start() override;
  // Deselects every radio of the group, then selects `radio`.
  void OnAnyButtonClick(ButtonClickRadio* radio);
  const char* TypeName() const override { return "ButtonClickRadioSelection"; }
};
