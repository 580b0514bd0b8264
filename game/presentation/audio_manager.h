#pragma once
// AudioManager: every named sound and the music go through it. It gives each designer-listed
// Sound its own audio source, plays/pauses/stops them by name (optionally after a delay) and
// sets the mixer's master, music and effects volumes. The first manager of the run stays in
// charge across scene loads.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/presentation/sound_name.h"

namespace engine {
class AudioSource;
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

class Sound {
 public:
  engine::Ref<engine::AudioSource> source;  // made by the manager
  SoundName name = SoundName::None;
  std::shared_ptr<const engine::AudioClip> clip;
  const engine::AudioMixerGroup* mixer = nullptr;
  float volume = 1.f;
  float pitch = 1.f;
  bool playOnAwake = false;
  bool loop = false;

  bool CompareName(SoundName n) const { return name == n; }
  void Play();
  void PlayOneShot();
  void Pause();
  void Stop();
  void UnPause();

 private:
  engine::AudioSource* Source();
};

class AudioManager : public engine::Behaviour {
 public:
  static engine::Ref<AudioManager> instance;

  engine::AudioMixer* AudioMixer = nullptr;
  std::string masterGroupVolumeName = "MasterVolume";
  std::string musicGroupVolumeName = "MusicVolume";
  std::string sfxGroupVolumeName = "SFXVolume";
  std::vector<Sound> sounds;

  void Awake() override;
  void Start() override;

  void Play(SoundName name, float delay = 0.f);
  void PlayOneShot(SoundName name, float delay = 0.f);
  void Pause(SoundName name, float delay = 0.f);
  void UnPause(SoundName name, float delay = 0.f);
  void Stop(SoundName name, float delay = 0.f);
  void Play(const std::string& name, float delay = 0.f) { Play(FromText(name), delay); }
  void PlayOneShot(const std::string& name, float delay = 0.f) { PlayOneShot(FromText(name), delay); }
  void Pause(const std::string& name, float delay = 0.f) { Pause(FromText(name), delay); }
  void UnPause(const std::string& name, float delay = 0.f) { UnPause(FromText(name), delay); }
  void Stop(const std::string& name, float delay = 0.f) { Stop(FromText(name), delay); }

  Sound* GetSound(SoundName name);
  void SetMasterVolume(float value) { SetMixerValue(masterGroupVolumeName, value); }
  void SetMusicVolume(float value) { SetMixerValue(musicGroupVolumeName, value); }
  void SetSFXVolume(float value) { SetMixerValue(sfxGroupVolumeName, value); }
  // value 0..1 as a linear decibel scale: <=0 -> -80 dB, >=1 -> 0 dB, 0.5 -> -40 dB.
  void SetMixerValue(const std::string& floatName, float value);
  static float VolumeToDecibels(float value);

  const char* TypeName() const override { return "AudioManager"; }

 private:
  static SoundName FromText(const std::string& text) { return ParseSoundName(text).value_or(SoundName::None); }
  void After(float delay, SoundName name, void (Sound::*op)());
};

// Fades one looping source with the listener's distance; silent and stopped beyond range.
class DistanceBasedSound : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  engine::Node* listener = nullptr;
  float maxDistance = 20.f;
  float minVolume = 0.1f;
  void Update() override;
  void Start() override;
  const char* TypeName() const override { return "DistanceBasedSound"; }
};
