#pragma once
// VoiceMixer: the playing voices and the code that mixes them into a stereo float stream.
// The main thread starts, changes and stops voices; the audio thread calls Render. Without a
// device (headless) the main thread calls Advance at frame end instead: voices move on and
// end exactly as mixing would move them, but nothing is mixed. One mutex guards the voice
// table; the audio thread holds it only while mixing one block, the main thread only for
// O(voices) work.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class VoiceMixer {
 public:
  using VoiceId = uint64_t;  // 0 is "no voice"
  static constexpr size_t kMaxVoices = 96;

  struct Params {
    float gainL = 1.f;  // linear, per output channel (volume, pan and distance folded in)
    float gainR = 1.f;
    float pitch = 1.f;  // playback rate multiplier
    bool loop = false;
    int group = 0;  // mixer group index; its gain comes from SetGroupGains
  };

  explicit VoiceMixer(int outputRate = 48000);
  int OutputRate() const { return outputRate_; }

  // A new voice from the clip's start. When every slot is taken, the oldest voice that does
  // not loop is dropped for it (or, if all loop, the oldest of all).
  VoiceId Start(std::shared_ptr<const AudioClip> clip, const Params& params, bool paused = false);
  void SetParams(VoiceId id, const Params& params);
  void SetPaused(VoiceId id, bool paused);
  void Stop(VoiceId id);
  void StopAll();
  // True from Start until the clip ends (non-looping) or Stop; paused voices are active.
  bool IsActive(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // Active and not paused.
  bool IsPlaying(VoiceId id) const;
  // Playback position in seconds of clip time; 0 when the voice is gone.
  double Position(VoiceId id) const;
  size_t ActiveVoiceCount() const;

  // Effective linear gain of each mixer group, by group index.
  void SetGroupGains(std::vector<float> gains);

  // Mixes `frames` stereo frames (interleaved L R) into `out`, overwriting it, and advances
  // every voice. Finished voices are removed. A voice whose clip is not made yet, or that is
  // silent, only advances.
  void Render(float* out, size_t frames);
  // Advances every voice by `frames` output frames without mixing; finished voices are
  // removed. The block is kept so LastPeak can still mix it if anyone asks.
  void Advance(size_t frames);
  // Peak of the last rendered (or advanced) block (tests and meters).
  float LastPeak() const;

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const AudioClip> clip;
    Params params;
    double position = 0.0;         // in clip frames
    float curL = 0.f, curR = 0.f;  // gains applied so far (ramped to the target per block)
    bool paused = false;
  };
  Voice* Find(VoiceId id);
  // Mixes (when `out`) and advances the voices; returns the block's peak.
  static float MixVoices(std::vector<Voice>& voices, const std::vector<float>& groupGains, int outputRate,
                         float* out, size_t frames, bool waitForClips);
  const Voice* Find(VoiceId id) const;
  float GroupGain(int group) const;

  const int outputRate_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<float> groupGains_;
  VoiceId nextId_ = 1;
  mutable float lastPeak_ = 0.f;
  // The last Advance's block as it stood before advancing, mixed only if LastPeak is asked.
  mutable std::vector<Voice> unmixed_;
  mutable std::vector<float> unmixedGains_;
  mutable size_t unmixedFrames_ = 0;
};

}  // namespace engine
