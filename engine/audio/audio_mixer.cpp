/*
 * Holds a tree of volume groups and turns their decibel settings into linear gain. The constructor
 * creates the three standard groups with a parameter for each. SetFloat and ClearFloat write
 * through a named parameter to its group, and EffectiveGain multiplies the volumes on the path
 * from a group up to Master.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

AudioMixer::AudioMixer() {
  // The order matters: Master, Music and Effects are looked up as slots 0, 1 and 2.
  AddGroup("Master", nullptr);
  AddGroup("Music", Master());
  AddGroup("Effects", Master());
  ExposeParameter("MasterVolume", Master());
  ExposeParameter("MusicVolume", Music());
  ExposeParameter("SFXVolume", Effects());
}

float AudioMixer::DbToLinear(float db) {
  if (!(db > kMinDb)) return 0.f;  // also NaN
  // 0 dB gives 1, -20 dB gives 0.1 and the +20 dB cap gives 10.
  return std::pow(10.f, std::min(db, kMaxDb) / 20.f);
}

float AudioMixer::LinearToDb(float linear) {
  // A gain of 1e-4 is exactly -80 dB, so the cut-off meets the bottom of the range, and zero or
  // NaN never reaches log10.
  if (!(linear > 1e-4f)) return kMinDb;
  return std::clamp(20.f * std::log10(linear), kMinDb, kMaxDb);
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
  for (auto& g : groups_) {
    if (g->name_ == name) return g.get();
  }
  return nullptr;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
  auto g = std::make_unique<AudioMixerGroup>();
  g->name_ = std::move(name);
  // Only the very first group stays without a parent, which is what ends the walk in
  // EffectiveGain.
  g->parent_ = parent ? parent : (groups_.empty() ? nullptr : Master());
  // Groups are only appended, so an index stays valid, and the unique_ptr keeps group pointers
  // stable when the vector grows.
  g->index_ = static_cast<int>(groups_.size());
  groups_.push_back(std::move(g));
  return groups_.back().get();
}

bool AudioMixer::ExposeParameter(std::string name, AudioMixerGroup* group) {
  if (!group || FindParameter(name)) return false;
  parameters_.push_back({std::move(name), group});
  return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (auto& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  const Parameter* p = FindParameter(name);
  if (!p) {
    Log::Warning("AudioMixer: no exposed parameter '" + std::string(name) + "'");
    return false;
  }
  // NaN needs its own test because clamp would let it through; infinities are simply clamped.
  if (std::isnan(db)) {
    Log::Warning("AudioMixer: refused NaN for '" + std::string(name) + "'");
    return false;
  }
  p->group->volumeDb_ = std::clamp(db, kMinDb, kMaxDb);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
  const Parameter* p = FindParameter(name);
  // An unknown name leaves db untouched and logs nothing.
  if (!p) return false;
  db = p->group->volumeDb_;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  const Parameter* p = FindParameter(name);
  if (!p) return false;
  p->group->volumeDb_ = 0.f;
  return true;
}

float AudioMixer::EffectiveGain(const AudioMixerGroup* group) const {
  float g = 1.f;
  // Music at -20 dB under Master at -20 dB gives 0.1 * 0.1 = 0.01; one silent ancestor silences
  // the group.
  for (const AudioMixerGroup* cur = group ? group : Master(); cur; cur = cur->parent_)
    g *= DbToLinear(cur->volumeDb_);
  return g;
}

}  // namespace engine
