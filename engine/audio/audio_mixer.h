#pragma once
// AudioMixer: a tree of groups (Master -> Music, Effects) whose volumes are set through
// named, exposed parameters in decibels ("MasterVolume", "MusicVolume", "SFXVolume").
// -80 dB and below is silence; the range tops out at +20 dB. Main thread only: the audio
// system hands the resulting gains to the mixing thread once per frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixerGroup {
 public:
  const std::string& Name() const { return name_; }
  const AudioMixerGroup* Parent() const { return parent_; }
  int Index() const { return index_; }
  float VolumeDb() const { return volumeDb_; }

 private:
  friend class AudioMixer;
  std::string name_;
  AudioMixerGroup* parent_ = nullptr;
  int index_ = 0;
  float volumeDb_ = 0.f;
};

class AudioMixer {
 public:
  static constexpr float kMinDb = -80.f;
  static constexpr float kMaxDb = 20.f;

  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // dB <-> linear gain; -80 dB (or less, or NaN) is 0, and gains at or below 1e-4 read -80.
  static float DbToLinear(float db);
  static float LinearToDb(float linear);

  AudioMixerGroup* Master() const { return groups_[0].get(); }
  AudioMixerGroup* Music() const { return groups_[1].get(); }
  AudioMixerGroup* Effects() const { return groups_[2].get(); }
  AudioMixerGroup* FindGroup(std::string_view name) const;
  // A new group under `parent` (Master when null). Groups live as long as the mixer.
  AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
  const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return groups_; }

  // Makes a group's volume settable under `name`. False when the name is taken.
  bool ExposeParameter(std::string name, AudioMixerGroup* group);
  // False (and a warning) for an unknown name or a NaN; values are clamped to -80..+20 dB.
  bool SetFloat(std::string_view name, float db);
  bool GetFloat(std::string_view name, float& db) const;
  bool ClearFloat(std::string_view name);  // back to 0 dB

  // Linear gain of a group including all its ancestors.
  float EffectiveGain(const AudioMixerGroup* group) const;

 private:
  struct Parameter {
    std::string name;
    AudioMixerGroup* group;
  };
  const Parameter* FindParameter(std::string_view name) const;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<Parameter> parameters_;
};

}  // namespace engine
