#pragma once
// AudioClip: immutable PCM sample data (mono or stereo, 44.1 or 48 kHz), stored as float or
// as 16-bit integers. Clips are shared (std::shared_ptr<const AudioClip>) between the game
// and the mixing thread, so a clip stays alive while any voice still plays it.
// A deferred clip knows its shape (channels, rate, frames) at once and makes its samples the
// first time they are needed: playback can be timed (headless runs) without ever making them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class SampleFormat { Float32, Int16 };

class AudioClip {
 public:
  // Interleaved samples; the frame count is samples / channels. Returns null (and logs why)
  // for an unsupported channel count or sample rate, or a sample count that is not a whole
  // number of frames.
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, int channels, int sampleRate,
                                                    std::vector<float> samples);
  static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, int sampleRate,
                                                    std::vector<int16_t> samples);
  // `make` runs once, on whichever thread first needs the samples (Data, Sample, Make); a
  // result that is missing or of another shape is replaced by silence of the declared shape.
  static std::shared_ptr<const AudioClip> Deferred(std::string name, int channels, int sampleRate,
                                                   size_t frames,
                                                   std::function<std::shared_ptr<const AudioClip>()> make);
  static bool IsSupportedSampleRate(int rate) { return rate == 44100 || rate == 48000; }

  // True once the samples exist (always, for a clip that was not deferred).
  bool Ready() const { return !maker_ || maker_->ready.load(std::memory_order_acquire); }
  // Makes the samples now if they are not yet made (waits while another thread makes them).
  void Make() const { Data(); }
  // The clip that holds the samples: this one, or the deferred clip's made one.
  const AudioClip& Data() const;

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  SampleFormat Format() const { return maker_ ? Data().format_ : format_; }
  size_t Frames() const { return frames_; }
  float Length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }

  // Sample of one channel at a frame, normalised to -1..1. A mono clip answers every channel.
  float Sample(size_t frame, int channel) const {
    if (maker_) return Data().Sample(frame, channel);
    const size_t ch = channels_ == 1 ? 0 : static_cast<size_t>(channel);
    const size_t i = frame * static_cast<size_t>(channels_) + ch;
    return format_ == SampleFormat::Float32 ? f32_[i] : static_cast<float>(i16_[i]) * (1.f / 32768.f);
  }

  struct Stats {
    float peak = 0.f;  // largest |sample|
    float rms = 0.f;
  };
  Stats ComputeStats() const;

  AudioClip(std::string name, int channels, int sampleRate, SampleFormat format, size_t frames)
      : name_(std::move(name)),
        channels_(channels),
        sampleRate_(sampleRate),
        format_(format),
        frames_(frames) {}

 private:
  struct Maker {
    std::once_flag once;
    std::function<std::shared_ptr<const AudioClip>()> make;
    std::shared_ptr<const AudioClip> made;
    std::atomic<bool> ready{false};
  };
  std::string name_;
  int channels_;
  int sampleRate_;
  SampleFormat format_;
  size_t frames_;
  std::vector<float> f32_;
  std::vector<int16_t> i16_;
  std::unique_ptr<Maker> maker_;
};

}  // namespace engine
