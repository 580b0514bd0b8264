/*
 * Keeps a group of radio buttons in step. Start subscribes to the radios' clicks and applies the
 * designer's index; a valid index and a click both end in OnAnyButtonClick, which clears the group
 * before it selects one. Select and Deselect update images and flag before raising their event, so
 * listeners see the new state.
 */
#include "game/presentation/button_click_radio.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "game/core/show.h"

namespace {
using game::Show;
}  // namespace

void ButtonClickRadio::Select() {
  Show(onImage, true);
  Show(offImage, false);
  isSelected = true;
  onSelect.Invoke();
}

void ButtonClickRadio::Deselect() {
  Show(onImage, false);
  Show(offImage, true);
  isSelected = false;
  onDeselected.Invoke();
}

void ButtonClickRadioSelection::Start() {
  engine::CheckRequired(*this, {{"buttonClickRadios", buttonClickRadios}});
  for (auto& r : buttonClickRadios) {
    if (ButtonClickRadio* radio = r.Get()) {
      radio->onClick.AddListener(this, [this](ButtonClickRadio* clicked) { OnAnyButtonClick(clicked); });
    }
  }
  // An empty list lands here too, since index 0 is not below a size of 0.
  if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= buttonClickRadios.size()) {
    // A bad index would leave the group in an undefined state; say so and select none.
    engine::Log::Warning(Owner().Path() + ": selectedIndex " + std::to_string(selectedIndex) +
                         " is outside the " + std::to_string(buttonClickRadios.size()) + " radios");
    for (auto& r : buttonClickRadios) {
      if (ButtonClickRadio* radio = r.Get()) radio->Deselect();
    }
    return;
  }
  OnAnyButtonClick(buttonClickRadios[static_cast<size_t>(selectedIndex)].Get());
}

void ButtonClickRadioSelection::OnAnyButtonClick(ButtonClickRadio* radio) {
  // The clicked radio is cleared as well, so clicking the selected one raises onDeselected and
  // then onSelect again.
  for (auto& r : buttonClickRadios) {
    if (ButtonClickRadio* each = r.Get()) each->Deselect();
  }
  if (radio) radio->Select();
}
