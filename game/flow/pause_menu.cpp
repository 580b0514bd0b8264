#include "game/flow/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/core/required.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/player/first_person_controller.h"
#include "game/core/show.h"
#include "game/player/player_controls_settings.h"

namespace {
constexpr const char* kMainMenuScene = "Main Menu";

using game::Show;
}  // namespace

void PauseMenu::Start() {
  engine::CheckRequired(*this, {{"pausePanel", pausePanel},
                                {"settingsPanel", settingsPanel},
                                {"pauseButton", pauseButton},
                                {"player", player},
                                {"settings", settings}});
  // Playing: the mouse turns the view (Esc pauses and frees it).
  engine::Cursor::SetLocked(true);
  Show(pausePanel, false);
  Show(settingsPanel, false);
}

void PauseMenu::Update() {
  if (!engine::Input::GetButtonDown("Pause")) return;
  if (paused_) {
    Resume();
  } else {
    Pause();
  }
}

void PauseMenu::OnDestroy() {
  // A pause must not outlive its menu: a frozen clock would carry into the next scene.
  if (paused_) engine::Time::SetTimeScale(1.f);
  engine::Cursor::SetLocked(false);
}

void PauseMenu::OnApplicationPause(bool paused) {
  if (paused && !paused_) Pause();
}

void PauseMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  engine::Time::SetTimeScale(0.f);
  Show(pausePanel, true);
  Show(settingsPanel, false);
  Show(pauseButton, false);
  SetPlayerControl(false);
  engine::Cursor::SetLocked(false);  // the mouse is for the menu now
}

void PauseMenu::Resume() {
  if (!paused_) {
    engine::Time::SetTimeScale(1.f);
    return;
  }
  paused_ = false;
  engine::Time::SetTimeScale(1.f);
  if (PlayerControlsSettings* s = settings.Get(); s && s->IsShown()) s->ShowSettings(false);
  Show(pausePanel, false);
  Show(settingsPanel, false);
  Show(pauseButton, true);
  SetPlayerControl(true);
  engine::Cursor::SetLocked(true);
}

void PauseMenu::Home() {
  paused_ = false;
  engine::Time::SetTimeScale(1.f);
  engine::Engine::Current().Scenes().Load(kMainMenuScene);
}

void PauseMenu::SetPlayerControl(bool on) {
  engine::FirstPersonController* fpc = player.Get();
  if (!fpc) return;
  // Resuming gives back what the player had before the pause (a tutorial step may have
  // switched walking off), not blanket control.
  if (!on) {
    movementBefore_ = fpc->movementEnabled;
    lookBefore_ = fpc->lookEnabled;
    fpc->movementEnabled = false;
    fpc->lookEnabled = false;
  } else {
    fpc->movementEnabled = movementBefore_;
    fpc->lookEnabled = lookBefore_;
  }
}
