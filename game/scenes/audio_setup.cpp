/*
 * Sets up scene audio: a manager object holding one entry per sound name, free-standing sources,
 * and tap sounds on buttons. Clips are fetched from the sound bank by name, and output goes to the
 * music or effects group of the current engine's mixer, so the engine must be running before the
 * manager or a source is built.
 */
#include "game/scenes/audio_setup.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/engine.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/button_click_sound.h"

namespace game {

namespace {
bool Loops(SoundName n) {
  return n == SoundName::Ambience || n == SoundName::SortingMachineRunning;
}
}  // namespace

AudioManager* AddAudioManager(engine::Scene& s) {
  engine::AudioMixer& mixer = engine::AudioSystem::Of(engine::Engine::Current()).Mixer();
  engine::SceneObject* o = s.CreateObject("AudioManager");
  auto* am = o->AddComponent<AudioManager>();
  am->AudioMixer = &mixer;
  // Starts at 1, so the enumerator with value 0 gets no entry. The cast relies on the values
  // running without gaps up to kSoundNameCount - 1.
  for (int i = 1; i < kSoundNameCount; ++i) {
    const auto name = static_cast<SoundName>(i);
    Sound snd;
    snd.name = name;
    snd.clip = engine::SoundBank::Get(ToString(name));
    // The running sorting machine also loops but stays in the effects group; ambience alone
    // follows the music group.
    snd.mixer = name == SoundName::Ambience ? mixer.Music() : mixer.Effects();
    snd.loop = Loops(name);
    snd.volume = name == SoundName::Ambience ? 0.5f : 1.f;
    am->sounds.push_back(std::move(snd));
  }
  return am;
}

engine::AudioSource* AddSource(engine::Scene& s, const std::string& objectName, const std::string& clipName,
                               bool musicGroup, bool loop, engine::SceneObject* parent) {
  engine::AudioMixer& mixer = engine::AudioSystem::Of(engine::Engine::Current()).Mixer();
  engine::SceneObject* o = s.CreateObject(objectName, parent);
  auto* src = o->AddComponent<engine::AudioSource>();
  src->playOnAwake = false;
  src->clip = engine::SoundBank::Get(clipName);
  src->loop = loop;
  src->outputAudioMixerGroup = musicGroup ? mixer.Music() : mixer.Effects();
  return src;
}

void AddTapSound(engine::SceneObject* buttonObject) {
  buttonObject->AddComponent<ButtonClickSound>()->soundName = SoundName::ButtonTap;
}

}  // namespace game
