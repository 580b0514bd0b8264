#pragma once
// Plays one named sound over whatever is playing when its button is clicked.
#include "game/presentation/button_clicks.h"
#include "game/presentation/sound_name.h"

class ButtonClickSound : public ButtonClicks {
 public:
  SoundName soundName = SoundName::None;

  void OnClick() override;
  const char* TypeName() const override { return "ButtonClickSound"; }
};
