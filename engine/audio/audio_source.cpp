/*
 * Plays one main clip and any number of overlapping one-shots through the voice mixer. Play and
 * PlayOneShot start voices and keep their ids in main_ and oneShots_, which the pause, stop and
 * query methods hand back to the mixer. Sync forgets voices that have ended and sends fresh
 * parameters to the rest, so a changed volume, pitch or position reaches a sound already playing.
 * Enabling registers the source with the audio system; disabling or destroying it stops its voices
 * and unregisters it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {
float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
}  // namespace

AudioSystem* AudioSource::System() const {
  Engine* e = Engine::CurrentOrNull();
  return e ? &AudioSystem::Of(*e) : nullptr;
}

VoiceMixer::Params AudioSource::ParamsFor(AudioSystem& system, float scale, bool looping) const {
  VoiceMixer::Params p;
  // Mute only zeroes the gain, so the voice runs on and unmuting picks it up further along. The
  // scale is applied after the clamp, so a one-shot can exceed 1: volume 0.5 with scale 3 gives
  // 1.5.
  const float gain = mute ? 0.f : std::clamp(Finite(volume, 0.f), 0.f, 1.f) * scale;
  float l = 1.f, r = 1.f;
  system.SpatialGains(node().Position(), spatialBlend, minDistance, maxDistance, l, r);
  p.gainL = gain * l;
  p.gainR = gain * r;
  // Zero or negative pitch becomes 0.01, very slow forward play, and a non-finite one becomes 1.
  p.pitch = std::clamp(Finite(pitch, 1.f), 0.01f, 8.f);
  p.loop = looping;
  // Index 0 is the Master group.
  p.group = outputAudioMixerGroup ? outputAudioMixerGroup->Index() : 0;
  return p;
}

void AudioSource::Play() {
  AudioSystem* sys = System();
  if (!sys) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + Name() + "': cannot play while disabled");
    return;
  }
  // Cancels the waiting automatic start, so Start does not restart a clip played by hand before
  // it.
  autoPlayPending_ = false;
  VoiceMixer& v = sys->Voices();
  // Play restarts the main clip but leaves one-shots sounding. The old voice is stopped even when
  // no clip is set.
  v.Stop(main_);
  main_ = 0;
  // Play also ends a pause for the one-shots still sounding.
  if (paused_) {
    for (auto& o : oneShots_) v.SetPaused(o.id, false);
    paused_ = false;
  }
  if (!clip) return;
  main_ = v.Start(clip, ParamsFor(*sys, 1.f, loop));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  AudioSystem* sys = System();
  if (!sys) return;
  if (!oneShot) {
    Log::Warning("AudioSource on '" + Name() + "': PlayOneShot was called with no clip");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + Name() + "': cannot play while disabled");
    return;
  }
  // A negative or non-finite scale becomes 0: the one-shot still starts, but silently.
  const float scale = std::max(0.f, Finite(volumeScale, 0.f));
  // Keep the list short: forget one-shots that have already ended.
  VoiceMixer& v = sys->Voices();
  std::erase_if(oneShots_, [&](const OneShot& o) { return !v.IsActive(o.id); });
  // An id of 0 means no voice was started, so nothing is recorded.
  if (VoiceMixer::VoiceId id = v.Start(std::move(oneShot), ParamsFor(*sys, scale, false))) {
    oneShots_.push_back({id, scale});
  }
}

void AudioSource::Pause() {
  AudioSystem* sys = System();
  if (!sys) return;
  paused_ = true;
  sys->Voices().SetPaused(main_, true);
  for (auto& o : oneShots_) sys->Voices().SetPaused(o.id, true);
}

void AudioSource::UnPause() {
  AudioSystem* sys = System();
  if (!sys || !paused_) return;
  paused_ = false;
  sys->Voices().SetPaused(main_, false);
  for (auto& o : oneShots_) sys->Voices().SetPaused(o.id, false);
}

void AudioSource::Stop() {
  autoPlayPending_ = false;
  paused_ = false;
  Engine* e = Engine::CurrentOrNull();
  AudioSystem* sys = e ? e->GetSubsystem<AudioSystem>() : nullptr;
  // The ids are cleared below even when the engine or audio system is already gone.
  if (sys) {
    sys->Voices().Stop(main_);
    for (auto& o : oneShots_) sys->Voices().Stop(o.id);
  }
  main_ = 0;
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  Engine* e = Engine::CurrentOrNull();
  AudioSystem* sys = e ? e->GetSubsystem<AudioSystem>() : nullptr;
  if (!sys) return false;
  const VoiceMixer& v = sys->Voices();
  if (v.IsPlaying(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& o) { return v.IsPlaying(o.id); });
}

float AudioSource::Time() const {
  Engine* e = Engine::CurrentOrNull();
  AudioSystem* sys = e ? e->GetSubsystem<AudioSystem>() : nullptr;
  // Follows the main clip alone; one-shots do not count.
  return sys ? static_cast<float>(sys->Voices().Position(main_)) : 0.f;
}

void AudioSource::OnEnable() {
  if (AudioSystem* sys = System()) sys->Register(this);
  if (!playOnAwake) return;
  if (clip) {
    Play();
  } else if (!HasStarted()) {
    autoPlayPending_ = true;  // the clip may be set after AddComponent; try again at Start
  }
}

void AudioSource::Start() {
  // The clip and playOnAwake are read again because either may have changed since OnEnable. The
  // flag is cleared whatever happens, so this is tried once.
  if (autoPlayPending_ && playOnAwake && clip) Play();
  autoPlayPending_ = false;
}

void AudioSource::OnDisable() {
  Stop();
  Engine* e = Engine::CurrentOrNull();
  if (auto* sys = e ? e->GetSubsystem<AudioSystem>() : nullptr) sys->Unregister(this);
}

void AudioSource::OnDestroy() {
  Stop();
  Engine* e = Engine::CurrentOrNull();
  if (auto* sys = e ? e->GetSubsystem<AudioSystem>() : nullptr) sys->Unregister(this);
}

void AudioSource::Sync(AudioSystem& system) {
  VoiceMixer& v = system.Voices();
  // Ended voices are dropped before parameters are sent; main_ at 0 means there is no main voice.
  if (main_ && !v.IsActive(main_)) main_ = 0;
  if (main_) v.SetParams(main_, ParamsFor(system, 1.f, loop));
  std::erase_if(oneShots_, [&](const OneShot& o) { return !v.IsActive(o.id); });
  // Each one-shot's own scale was stored for this step; without it the first Sync would reset the
  // loudness asked for in PlayOneShot. One-shots never loop, whatever loop says.
  for (auto& o : oneShots_) v.SetParams(o.id, ParamsFor(system, o.scale, false));
}

}  // namespace engine
