#pragma once
// AudioSource: plays clips from a scene object. Play() starts the clip from its beginning
// (replacing what Play started before); PlayOneShot() layers extra, non-looping voices that
// overlap freely. Pause/UnPause/Stop act on all of the source's voices (a one-shot started
// while paused plays). IsPlaying() is true while any voice of the source plays, not paused. Changes to
// volume, pitch, group and position take effect at the end of the frame.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioMixerGroup;
class AudioSystem;

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.f;  // 0..1
  float pitch = 1.f;   // playback rate, 0.01..8
  bool loop = false;
  bool mute = false;
  // Starts the clip when the source is enabled (or at Start, if the clip was set only after
  // the component was added).
  bool playOnAwake = true;
  const AudioMixerGroup* outputAudioMixerGroup = nullptr;  // null: straight into Master
  float spatialBlend = 0.f;                                // 0 = 2D, 1 = fully 3D at this object's position
  float minDistance = 1.f;
  float maxDistance = 500.f;

  void Play();
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const;
  // Position of the voice Play started, in seconds of clip time.
  float Time() const;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AudioSource"; }

  // Called by the audio system at frame end: drops ended voices, pushes parameters.
  void Sync(AudioSystem& system);

 private:
  struct OneShot {
    VoiceMixer::VoiceId id;
    float scale;
  };
  VoiceMixer::Params ParamsFor(AudioSystem& system, float scale, bool looping) const;
  AudioSystem* System() const;

  VoiceMixer::VoiceId main_ = 0;
  std::vector<OneShot> oneShots_;
  bool paused_ = false;
  bool autoPlayPending_ = false;
};

}  // namespace engine
