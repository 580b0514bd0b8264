/*
 * Keeps the list of playing voices and turns it into interleaved stereo blocks. Control calls,
 * rendering and metering share one mutex, since a device may render on its own thread. Render and
 * Advance both go through MixVoices, so a voice moves and ends by the same rules whether or not it
 * is heard. Advance also keeps a snapshot, from which LastPeak can mix a short block later if a
 * meter asks.
 */
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceMixer::VoiceMixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 48000) {}

// The caller must hold mutex_, and the pointer is good only until voices_ next changes.
VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) {
  for (auto& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}
const VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) const {
  for (auto& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

float VoiceMixer::GroupGain(int group) const {
  if (group < 0 || static_cast<size_t>(group) >= groupGains_.size()) return 1.f;
  return groupGains_[static_cast<size_t>(group)];
}


VoiceMixer::VoiceId VoiceMixer::Start(std::shared_ptr<const AudioClip> clip, const Params& params,
                                      bool paused) {
  // 0 stands for "no voice"; IsActive rejects it outright.
  if (!clip || clip->Frames() == 0) return 0;
  std::lock_guard lock(mutex_);
  if (voices_.size() >= kMaxVoices) {
    // New voices go to the back, so this finds the oldest one-shot. Loops are spared because their
    // absence would last; if there are only loops, the oldest goes.
    auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.params.loop; });
    voices_.erase(victim != voices_.end() ? victim : voices_.begin());
  }
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.params = params;
  const float g = GroupGain(params.group);
  // Starting at the target gain avoids a ramp up from zero, which would soften the attack of the
  // sound.
  v.curL = params.gainL * g;
  v.curR = params.gainR * g;
  v.paused = paused;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void VoiceMixer::SetParams(VoiceId id, const Params& params) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->params = params;
}

void VoiceMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

void VoiceMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void VoiceMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

bool VoiceMixer::IsActive(VoiceId id) const {
  if (id == 0) return false;
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

bool VoiceMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->paused;
}

bool VoiceMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && !v->paused;
}

double VoiceMixer::Position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  // position counts clip frames, not output frames: 22050 in a 44100 Hz clip is 0.5 s at any
  // pitch.
  return v ? v->position / v->clip->SampleRate() : 0.0;
}

size_t VoiceMixer::ActiveVoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void VoiceMixer::SetGroupGains(std::vector<float> gains) {
  std::lock_guard lock(mutex_);
  groupGains_ = std::move(gains);
}

namespace {
float GainOf(const std::vector<float>& gains, int group) {
  // An unknown group plays at full gain, as does any group before the first SetGroupGains.
  if (group < 0 || static_cast<size_t>(group) >= gains.size()) return 1.f;
  return gains[static_cast<size_t>(group)];
}
// What a meter asks for: one block's worth (21 ms at 48 kHz).
constexpr size_t kMeterFrames = 1024;
}  // namespace

// Touches only what it is passed, so the same code serves the live voices and LastPeak's snapshot.
// A null out moves the voices without mixing.
float VoiceMixer::MixVoices(std::vector<Voice>& voices, const std::vector<float>& groupGains, int outputRate,
                            float* out, size_t frames, bool waitForClips) {
  if (out) std::fill(out, out + frames * 2, 0.f);
  for (Voice& v : voices) {
    if (v.paused) continue;
    const double len = static_cast<double>(v.clip->Frames());
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 and 48000 Hz output steps by
    // 0.91875.
    const double step =
        static_cast<double>(std::clamp(v.params.pitch, 0.01f, 8.f)) * v.clip->SampleRate() / outputRate;
    const float g = GainOf(groupGains, v.params.group);
    const float targetL = v.params.gainL * g, targetR = v.params.gainR * g;
    // The current gains must be zero too; otherwise a voice just muted would skip its ramp down
    // and click.
    const bool silent = targetL == 0.f && targetR == 0.f && v.curL == 0.f && v.curR == 0.f;
    double pos = v.position;
    if (!out || silent || (!waitForClips && !v.clip->Ready())) {
      // Nothing to hear: the voice moves on as mixing would move it.
      pos += step * static_cast<double>(frames);
    } else {
      const AudioClip& clip = v.clip->Data();
      // Ramp gain changes over the block so volume moves never click.
      const float dL = (targetL - v.curL) / static_cast<float>(frames);
      const float dR = (targetR - v.curR) / static_cast<float>(frames);
      float gl = v.curL, gr = v.curR;
      for (size_t i = 0; i < frames; ++i) {
        if (pos >= len) {
          if (!v.params.loop) break;
          // At high pitch a step can land beyond the end; the remainder keeps the loop in time
          // where a reset to 0 would drift.
          pos = std::fmod(pos, len);
        }
        const size_t i0 = static_cast<size_t>(pos);
        size_t i1 = i0 + 1;
        // The last frame blends towards frame 0 in a loop, and holds its own value in a one-shot.
        if (i1 >= clip.Frames()) i1 = v.params.loop ? 0 : i0;
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        const float l = clip.Sample(i0, 0) + (clip.Sample(i1, 0) - clip.Sample(i0, 0)) * frac;
        const float r = clip.Sample(i0, 1) + (clip.Sample(i1, 1) - clip.Sample(i0, 1)) * frac;
        gl += dL;
        gr += dR;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        pos += step;
      }
    }
    // The unmixed path can pass the end several times in one go: 2500 in a clip of 1000 becomes
    // 500.
    if (v.params.loop && pos >= len) pos = std::fmod(pos, len);
    v.curL = targetL;
    v.curR = targetR;
    v.position = pos;
  }
  std::erase_if(voices, [](const Voice& v) {
    return !v.params.loop && v.position >= static_cast<double>(v.clip->Frames());
  });
  if (!out) return 0.f;
  float peak = 0.f;
  for (size_t i = 0; i < frames * 2; ++i) {
    // Clipping comes after the voices are summed, so the peak reported is at most 1.
    out[i] = std::clamp(out[i], -1.f, 1.f);
    peak = std::max(peak, std::fabs(out[i]));
  }
  return peak;
}

void VoiceMixer::Render(float* out, size_t frames) {
  std::lock_guard lock(mutex_);
  // A real block replaces the snapshot, so LastPeak returns the peak measured here.
  unmixed_.clear();
  unmixedFrames_ = 0;
  lastPeak_ = MixVoices(voices_, groupGains_, outputRate_, out, frames, false);
}

void VoiceMixer::Advance(size_t frames) {
  std::lock_guard lock(mutex_);
  // Copied before MixVoices moves the positions, so a meter hears the start of this advance: of
  // 2400 frames, the first 1024.
  unmixed_.assign(voices_.begin(), voices_.end());
  unmixedGains_.assign(groupGains_.begin(), groupGains_.end());
  unmixedFrames_ = std::min(frames, kMeterFrames);
  lastPeak_ = 0.f;
  MixVoices(voices_, groupGains_, outputRate_, nullptr, frames, false);
}

float VoiceMixer::LastPeak() const {
  std::lock_guard lock(mutex_);
  if (unmixedFrames_ > 0 && !unmixed_.empty()) {
    std::vector<float> block(unmixedFrames_ * 2);
    // Waits for deferred clips, so this call can be slow and holds the lock meanwhile. The
    // snapshot is then cleared, and a second call returns the stored peak.
    lastPeak_ = MixVoices(unmixed_, unmixedGains_, outputRate_, block.data(), unmixedFrames_, true);
  }
  unmixed_.clear();
  unmixedFrames_ = 0;
  return lastPeak_;
}

}  // namespace engine
