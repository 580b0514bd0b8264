/*
 * Creates audio clips, either from finished samples or from a function that makes them on demand,
 * and measures their levels. The three factories share one layout check and return null when it
 * fails. A deferred clip holds no samples of its own: Data runs its function once and from then on
 * gives the clip that came out, and ComputeStats goes through Data too.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

bool CheckLayout(const std::string& name, int channels, int sampleRate, size_t samples) {
  // Channels must be checked first, because the frame test below divides by them. Zero samples
  // pass and give a clip of 0 frames.
  if (channels != 1 && channels != 2) {
    Log::Error("AudioClip '" + name + "': " + std::to_string(channels) + " channels (only mono or stereo)");
    return false;
  }
  if (!AudioClip::IsSupportedSampleRate(sampleRate)) {
    Log::Error("AudioClip '" + name + "': sample rate " + std::to_string(sampleRate) +
               " Hz (only 44100 or 48000)");
    return false;
  }
  if (samples % static_cast<size_t>(channels) != 0) {
    Log::Error("AudioClip '" + name + "': " + std::to_string(samples) + " samples is not a whole number of " +
               std::to_string(channels) + "-channel frames");
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, int sampleRate,
                                                      std::vector<float> samples) {
  if (!CheckLayout(name, channels, sampleRate, samples.size())) return nullptr;
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  auto clip =
      std::make_shared<AudioClip>(std::move(name), channels, sampleRate, SampleFormat::Float32, frames);
  // Non-finite samples would poison the whole mix bus; clamp them out at the door.
  for (float& s : samples) s = std::isfinite(s) ? s : 0.f;
  clip->f32_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, int sampleRate,
                                                      std::vector<int16_t> samples) {
  if (!CheckLayout(name, channels, sampleRate, samples.size())) return nullptr;
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  auto clip = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, SampleFormat::Int16, frames);
  // 16-bit integers cannot hold NaN or infinity, so these samples need no filtering.
  clip->i16_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int channels, int sampleRate,
                                                      size_t frames,
                                                      std::function<std::shared_ptr<const AudioClip>()> make) {
  // The max keeps a negative channel count from becoming a huge size; CheckLayout still sees the
  // real count and refuses it.
  if (!CheckLayout(name, channels, sampleRate, frames * static_cast<size_t>(std::max(channels, 1))))
    return nullptr;
  // Int16 is provisional here: Format asks the made clip for the real one.
  auto clip = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, SampleFormat::Int16, frames);
  clip->maker_ = std::make_unique<Maker>();
  clip->maker_->make = std::move(make);
  return clip;
}

const AudioClip& AudioClip::Data() const {
  if (!maker_) return *this;
  Maker& m = *maker_;
  // Threads that arrive while the samples are being made wait here. Afterwards made no longer
  // changes, so the returned reference holds as long as this clip lives.
  std::call_once(m.once, [&] {
    std::shared_ptr<const AudioClip> made = m.make ? m.make() : nullptr;
    // Frees whatever the function captured, as it will not run again.
    m.make = nullptr;
    if (!made || made->Ready() == false || made->channels_ != channels_ || made->sampleRate_ != sampleRate_ ||
        made->frames_ != frames_) {
      // Whoever plays it was told this shape; silence keeps every timing true to it.
      Log::Error("AudioClip '" + name_ + "': the deferred samples do not have the declared shape (" +
                 std::to_string(frames_) + " frames); playing silence");
      // Stereo with 48000 frames gives 96000 zeros. FromInt16 cannot refuse this layout, since
      // Deferred has already checked it.
      made = FromInt16(name_, channels_, sampleRate_, std::vector<int16_t>(frames_ * static_cast<size_t>(channels_)));
    }
    m.made = std::move(made);
    // Stored after made, with release order, so a thread that sees Ready return true also sees the
    // finished clip.
    m.ready.store(true, std::memory_order_release);
  });
  return *m.made;
}

AudioClip::Stats AudioClip::ComputeStats() const {
  if (maker_) return Data().ComputeStats();
  Stats s;
  double sum = 0.0;
  const size_t n = frames_ * static_cast<size_t>(channels_);
  for (size_t i = 0; i < n; ++i) {
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    float v = format_ == SampleFormat::Float32 ? f32_[i] : static_cast<float>(i16_[i]) * (1.f / 32768.f);
    s.peak = std::max(s.peak, std::fabs(v));
    // Summed in double, because a float total would lose small squares over a long clip.
    sum += static_cast<double>(v) * v;
  }
  // An empty clip reports 0 instead of dividing by zero.
  s.rms = n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.f;
  return s;
}

}  // namespace engine
