/*
 * Feeds the voices once per frame and keeps playback moving. EndFrame pushes the group gains, lets
 * each registered source sync, then advances time, so playback moves on with the parameters just
 * set. SpatialGains works from the listener pose that AudioListener stores in LateUpdate. Sources
 * are held as plain pointers, so each has to unregister before it is destroyed.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : voices_(48000), device_(std::move(device)) {
  if (device_ && !device_->Open(voices_)) {
    Log::Warning(std::string("Audio: the ") + device_->Name() + " device is not available; playing silently");
    device_.reset();
  }
  // From here on device_ is non-null, which is why the other methods use it unchecked.
  if (!device_) {
    device_ = std::make_unique<SilentAudioDevice>();
    device_->Open(voices_);
  }
  // Someone will hear the sounds: make them all now, off this thread, before they are played.
  if (device_->PullsInRealtime()) SoundBank::PreloadInBackground();
}

AudioSystem::~AudioSystem() {
  // The device thread must stop touching the voices before they go.
  device_->Close();
}

AudioSystem& AudioSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<AudioSystem>()) return *s;
  return *engine.AddSubsystem(std::make_unique<AudioSystem>());
}

AudioSystem& AudioSystem::Current() {
  return Of(Engine::Current());
}

void AudioSystem::SetListener(const Vec3& position, const Vec3& right) {
  listenerPos_ = position;
  const float len = glm::length(right);
  // SpatialGains takes a dot product with this vector as a cosine, so it must have unit length; a
  // near-zero input falls back to +X.
  listenerRight_ = len > 1e-6f ? right / len : Vec3(1.f, 0.f, 0.f);
  hasListener_ = true;
}

void AudioSystem::SpatialGains(const Vec3& position, float spatialBlend, float minDistance, float maxDistance,
                               float& left, float& right) const {
  const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.f, 1.f) : 0.f;
  left = right = 1.f;
  if (blend <= 0.f || !hasListener_) return;
  const Vec3 d = position - listenerPos_;
  const float dist = glm::length(d);
  const float minD = std::max(0.01f, std::isfinite(minDistance) ? minDistance : 1.f);
  const float maxD = std::max(minD, std::isfinite(maxDistance) ? maxDistance : 500.f);
  // With a range of 1 to 500, a source 4 away gets 0.25; past 500 it stays at 0.002 instead of
  // fading to zero.
  const float att = std::isfinite(dist) ? minD / std::clamp(dist, minD, maxD) : 0.f;
  const float pan =
      dist > 1e-4f && std::isfinite(dist) ? std::clamp(glm::dot(d / dist, listenerRight_), -1.f, 1.f) : 0.f;
  // Pan -1..1 maps to an angle of 0..90 degrees. The factor of root two makes a centred source 1.0
  // on both sides, matching the 2D gain; hard right gives 0 and 1.41.
  const float theta = (pan + 1.f) * 0.25f * 3.14159265f;
  const float l3 = att * std::cos(theta) * 1.41421356f, r3 = att * std::sin(theta) * 1.41421356f;
  left = (1.f - blend) + blend * l3;
  right = (1.f - blend) + blend * r3;
}

void AudioSystem::Register(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
  std::erase(sources_, source);
}

void AudioSystem::EndFrame() {
  std::vector<float> gains;
  gains.reserve(mixer_.Groups().size());
  // A voice finds its gain by index, so the order of Groups() must be kept.
  for (auto& g : mixer_.Groups()) gains.push_back(mixer_.EffectiveGain(g.get()));
  voices_.SetGroupGains(std::move(gains));
  for (AudioSource* s : sources_) s->Sync(*this);
  Advance(Time::UnscaledDeltaTime());
}

void AudioSystem::Advance(double seconds) {
  if (device_->PullsInRealtime() || !(seconds > 0.0)) return;
  // The fraction is carried over: 0.0167 s is 801.6 frames, so 801 play now and 0.6 waits for the
  // next call.
  pendingFrames_ += seconds * voices_.OutputRate();
  auto frames = static_cast<size_t>(pendingFrames_);
  pendingFrames_ -= static_cast<double>(frames);
  // No one hears the silent device: playback moves on without mixing.
  if (frames > 0) voices_.Advance(frames);
}

// ---- AudioListener ----------------------------------------------------------------------

void AudioListener::LateUpdate() {
  AudioSystem::Current().SetListener(node().Position(), node().Right());
}

void AudioListener::OnDisable() {
  // Current() would install an audio system if there were none; this path must not do that during
  // shutdown.
  if (auto* e = Engine::CurrentOrNull()) {
    if (auto* s = e->GetSubsystem<AudioSystem>()) s->ClearListener();
  }
}

}  // namespace engine
