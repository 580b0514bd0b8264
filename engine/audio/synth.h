#pragma once
// The sound synthesiser: every clip is generated from a recipe made of oscillators, filtered
// noise and modal (ringing-partial) models, so the build ships no audio files. The engine
// holds the building blocks (namespace synth) and a registry of recipes by name; whoever owns
// the sounds (the game) registers its recipes at start.
// Generation is deterministic: each sound's noise is seeded from its name.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace synth {

inline constexpr int kSampleRate = 48000;
inline constexpr float kSr = static_cast<float>(kSampleRate);
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.f * kPi;

using Mono = std::vector<float>;
struct Stereo {
  Mono l, r;
};

// splitmix64: small, fast and identical on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float Uniform() { return static_cast<float>(Next() >> 40) * (1.f / 16777216.f); }  // [0,1)
  float Bipolar() { return Uniform() * 2.f - 1.f; }
  float Range(float a, float b) { return a + (b - a) * Uniform(); }

 private:
  uint64_t s_;
};

inline size_t Samples(float seconds) {
  return static_cast<size_t>(std::max(0.f, seconds) * kSr);
}
inline float Midi(float note) {
  return 440.f * std::pow(2.f, (note - 69.f) / 12.f);
}

// RBJ biquad; coefficients may be recomputed while running for sweeps.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  enum Kind { LowPass, HighPass, BandPass };
  Biquad() = default;
  Biquad(Kind k, float freq, float q) { Set(k, freq, q); }
  void Set(Kind k, float freq, float q) {
    freq = std::clamp(freq, 10.f, kSr * 0.45f);
    const float w = kTwoPi * freq / kSr;
    const float cw = std::cos(w), alpha = std::sin(w) / (2.f * q);
    const float a0 = 1.f + alpha;
    switch (k) {
      case LowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        break;
      case HighPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        break;
      case BandPass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;  // 0 dB peak gain
    }
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2.f * cw / a0;
    a2 = (1.f - alpha) / a0;
  }
  float operator()(float x) {
    // Transposed direct form II.
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

void Filter(Mono& m, Biquad f);
// Filter whose centre moves from f0 to f1 (exponentially) over the buffer.
void SweepFilter(Mono& m, Biquad::Kind kind, float f0, float f1, float q);

Mono WhiteNoise(Rng& rng, size_t n);
// Brown-ish noise (integrated white with leak) for rumbles and room tone.
Mono BrownNoise(Rng& rng, size_t n);

void Mix(Mono& dst, const Mono& src, float gain, size_t offset = 0);

// Exponentially decaying sinusoid: one ringing mode of a struck object.
void Mode(Mono& m, float start, float freq, float amp, float decay, float phase = 0.f, bool wrap = false);
// A burst of filtered noise with an exponential (or shaped) envelope.
void NoiseHit(Mono& m, Rng& rng, float start, float length, float amp, float decay, Biquad filter,
              bool wrap = false);
// Linear attack and release multiplied into a buffer.
void Envelope(Mono& m, float attack, float release);

// A plucked/struck tonal note: partials with their own decays, added (optionally wrapping).
struct Partial {
  float ratio, amp, decayScale;
};
void Note(Mono& m, float start, float freq, float amp, float decay, std::initializer_list<Partial> partials,
          bool wrap = false);
// Sustained tone with attack/release, a few harmonics and a slow vibrato; wraps for loops.
void Tone(Mono& m, float start, float length, float freq, float amp, float attack, float release,
          std::initializer_list<Partial> harmonics, float detune = 0.f, bool wrap = true);

// Makes a seamless loop of n samples from a render of n + x samples by fading the tail
// into the head (equal power, since the overlapping material is mostly uncorrelated).
Mono LoopCrossfade(const Mono& in, size_t n);
void FadeEdges(Mono& m, float in, float out);
void Normalize(Mono& m, float peak);
// Gentle saturation for mechanical sounds (keeps the peaks rounded).
void Saturate(Mono& m, float drive);
// Sparse crackles: tiny bright clicks at random times, the sound of crinkling film or paper.
void Crackles(Mono& m, Rng& rng, float start, float length, int count, float amp, float lo, float hi);

}  // namespace synth

// How one named sound is made: a mono or a stereo render (exactly one is set), the peak it
// is normalised to (linear) and whether it loops. One-shots get a short fade at both ends;
// loops are left unfaded (their ends meet). `seconds` is the length of the render: with it the
// sound's shape is known without rendering it (a headless run never has to), and the render
// is held to it.
struct SoundRecipe {
  std::function<synth::Mono(synth::Rng&)> mono;
  std::function<synth::Stereo(synth::Rng&)> stereo;
  float peak = 0.7f;
  bool loop = false;
  float seconds = 0.f;  // 0: known only once rendered
};

class Synth {
 public:
  static constexpr int kSampleRate = synth::kSampleRate;

  // Adds the recipe for `name`, or replaces it; a recipe without exactly one render is
  // refused with a warning. Register before the sound is first played: the SoundBank keeps
  // a clip once made.
  static void Register(std::string name, SoundRecipe recipe);

  // Every registered sound name, sorted.
  static std::vector<std::string> SoundNames();
  static bool Knows(std::string_view name);
  // True for sounds made to loop seamlessly (engine, room tone, machines, music).
  static bool IsLoop(std::string_view name);
  // Generates one sound; null for an unknown name. A render longer or shorter than its
  // recipe's `seconds` is cut or padded to it, with a warning.
  static std::shared_ptr<const AudioClip> Generate(std::string_view name);
  struct Shape {
    int channels = 0;
    size_t frames = 0;
  };
  // The shape of a sound whose recipe declares its length; channels 0 otherwise.
  static Shape DeclaredShape(std::string_view name);
};

}  // namespace engine
