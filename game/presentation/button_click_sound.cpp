/*
 * Plays the chosen sound on a click; without an AudioManager the click stays silent.
 */
#include "game/presentation/button_click_sound.h"

#include "game/presentation/audio_manager.h"

void ButtonClickSound::OnClick() {
  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(soundName, 0.f);
}
