#pragma once
// AudioSystem: the audio subsystem. It owns the mixer groups, the voices and the output
// device; at the end of every frame it hands the mixer's group gains and every source's
// volume, pitch and placement to the voices, and, with the silent device, advances playback
// by the unscaled frame time itself (without mixing: no one hears it). With a real device it
// starts making every sound in the background at once.
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/voice_mixer.h"
#include "engine/core/frame.h"
#include "engine/core/math.h"

namespace engine {

class Engine;
class AudioSource;

class AudioSystem final : public Subsystem {
 public:
  // A null device, or one that fails to open, means the silent device.
  explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioSystem() override;

  // The engine's audio system; installs one with the silent device when there is none.
  static AudioSystem& Of(Engine& engine);
  static AudioSystem& Current();

  AudioMixer& Mixer() { return mixer_; }
  VoiceMixer& Voices() { return voices_; }
  const char* DeviceName() const { return device_->Name(); }
  bool IsRealtime() const { return device_->PullsInRealtime(); }

  // Where the ears are (set by AudioListener each frame). Without a listener, spatial
  // sources play unattenuated and centred.
  void SetListener(const Vec3& position, const Vec3& right);
  void ClearListener() { hasListener_ = false; }
  bool HasListener() const { return hasListener_; }

  // Gains of a source at `position` for a listener: distance attenuation (inverse distance
  // between min and max distance) and equal-power panning, blended with 2D by spatialBlend.
  void SpatialGains(const Vec3& position, float spatialBlend, float minDistance, float maxDistance,
                    float& left, float& right) const;

  void Register(AudioSource* source);
  void Unregister(AudioSource* source);

  void EndFrame() override;
  // Advances playback by `seconds` (silent device only; a no-op otherwise).
  void Advance(double seconds);

 private:
  AudioMixer mixer_;
  VoiceMixer voices_;
  std::unique_ptr<AudioDevice> device_;  // after voices_: closed and destroyed first
  std::vector<AudioSource*> sources_;
  double pendingFrames_ = 0.0;
  Vec3 listenerPos_{0.f};
  Vec3 listenerRight_{1.f, 0.f, 0.f};
  bool hasListener_ = false;
};

}  // namespace engine
