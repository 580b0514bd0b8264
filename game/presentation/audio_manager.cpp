/*
 * Plays sounds by name through one audio source per listed Sound. Awake makes the sources, Start
 * plays the entries marked for it, and requests by name go through After, which waits in a
 * sequence and then applies one Sound operation to the entry. Sound checks its source on each call
 * and logs an error if there is none. DistanceBasedSound works without the manager and drives a
 * source of its own.
 */
#include "game/presentation/audio_manager.h"

#include <algorithm>
#include <array>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"

namespace {
// Indexed by the numeric value of SoundName, so the order here must follow the enum; a name out of
// place would make parsing pick the wrong sound.
constexpr std::array<const char*, kSoundNameCount> kNames = {
    "None",          "PlasticPick",     "MetalPick",  "PaperPick",      "WoodPick",
    "TrashBagCreate", "PickupItem",     "ThrowItem",  "Truck",          "TruckDoor",
    "ProductionSound", "SellingSound",  "Ambience",   "SortingMachineStart", "SortingMachineRunning",
    "CompleteObjective", "PanelSFX",    "ButtonTap",  "CompleteCleaning", "ShowObjective",
    "Income",        "Expense"};
}  // namespace

const char* ToString(SoundName name) {
  int i = static_cast<int>(name);
  return i >= 0 && i < kSoundNameCount ? kNames[static_cast<size_t>(i)] : "None";
}

std::optional<SoundName> ParseSoundName(std::string_view text) {
  for (int i = 0; i < kSoundNameCount; ++i) {
    if (text == kNames[static_cast<size_t>(i)]) return static_cast<SoundName>(i);
  }
  return std::nullopt;
}

// ---- Sound -------------------------------------------------------------------------------

engine::AudioSource* Sound::Source() {
  engine::AudioSource* s = source.Get();
  if (!s) engine::Log::Error(std::string(ToString(name)) + ": Audio Source has not assigned");
  return s;
}

void Sound::Play() {
  if (auto* s = Source()) s->Play();
}
void Sound::PlayOneShot() {
  if (auto* s = Source()) s->PlayOneShot(s->clip);
}
void Sound::Pause() {
  if (auto* s = Source()) s->Pause();
}
void Sound::Stop() {
  if (auto* s = Source()) s->Stop();
}
void Sound::UnPause() {
  if (auto* s = Source()) s->UnPause();
}

// ---- AudioManager ------------------------------------------------------------------------

engine::Ref<AudioManager> AudioManager::instance;

void AudioManager::Awake() {
  if (!instance) {
    instance = this;
    engine::Engine::Current().Scenes().DontDestroyOnLoad(&Owner());
  } else {
    // A later manager removes its whole object and returns before it makes sources; `instance`
    // keeps pointing at the first.
    engine::Destroy(&Owner());
    return;
  }
  for (Sound& s : sounds) {
    auto* src = Owner().AddComponent<engine::AudioSource>();
    src->playOnAwake = false;  // the manager decides what starts
    src->clip = s.clip;
    src->pitch = s.pitch;
    src->volume = s.volume;
    src->loop = s.loop;
    src->outputAudioMixerGroup = s.mixer;
    s.source = src;
  }
}

void AudioManager::Start() {
  for (const Sound& s : sounds) {
    if (s.playOnAwake) Play(s.name, 0.f);
  }
}

Sound* AudioManager::GetSound(SoundName name) {
  for (Sound& s : sounds) {
    if (s.CompareName(name)) return &s;
  }
  return nullptr;
}

// Requests do not cancel one another: a Play with a delay of 2 still starts its sound even if a
// Stop without delay is issued right behind it.
void AudioManager::After(float delay, SoundName name, void (Sound::*op)()) {
  // Text that matches no sound name arrives here as None and is dropped without a log entry.
  if (name == SoundName::None) return;
  if (!GetSound(name)) return;  // nothing carries this name: nothing to play
  // Each call waits on its own, even for a delay of 0.
  auto flow = [](AudioManager* self, float d, SoundName n, void (Sound::*f)()) -> engine::Sequence {
    // The values come in as parameters, which the coroutine frame keeps; captures would die with
    // the lambda when After returns.
    co_await engine::Wait(d);
    // Looked up again by name because the list may have changed during the wait, which could leave
    // an earlier pointer dangling.
    if (Sound* s = self->GetSound(n)) (s->*f)();
  };
  StartSequence(flow(this, delay, name, op));
}

void AudioManager::Play(SoundName name, float delay) { After(delay, name, &Sound::Play); }
void AudioManager::PlayOneShot(SoundName name, float delay) { After(delay, name, &Sound::PlayOneShot); }
void AudioManager::Pause(SoundName name, float delay) { After(delay, name, &Sound::Pause); }
void AudioManager::UnPause(SoundName name, float delay) { After(delay, name, &Sound::UnPause); }
void AudioManager::Stop(SoundName name, float delay) { After(delay, name, &Sound::Stop); }

float AudioManager::VolumeToDecibels(float value) {
  if (!(value > 0.f)) return -80.f;  // also NaN
  if (value >= 1.f) return 0.f;
  // A straight line between the two limits: 0.75 gives 60 - 80 = -20 dB.
  return value * 80.f - 80.f;
}

void AudioManager::SetMixerValue(const std::string& floatName, float value) {
  if (!AudioMixer) {
    engine::Log::Error("Audio Mixer is null");
    return;
  }
  AudioMixer->SetFloat(floatName, VolumeToDecibels(value));
}

// ---- DistanceBasedSound ------------------------------------------------------------------

void DistanceBasedSound::Start() {
  engine::CheckRequired(*this, {{"audioSource", audioSource}});
}

void DistanceBasedSound::Update() {
  engine::AudioSource* src = audioSource.Get();
  if (!listener || !src) return;
  float d = glm::length(listener->Position() - node().Position());
  // With a range of 20, a distance of 5 gives 0.75, while 19 gives 0.05, which a minVolume of 0.1
  // then lifts to 0.1. A range of 0 or less skips the division.
  float v = maxDistance > 0.f ? std::clamp((maxDistance - d) / maxDistance, 0.f, 1.f) : 0.f;
  src->volume = std::max(v, minVolume);
  if (!src->IsPlaying()) src->Play();
  if (d > maxDistance && src->IsPlaying()) src->Stop();
}
