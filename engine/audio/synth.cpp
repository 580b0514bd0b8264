/*
 * Renders named sounds from recipes. The first half is a set of building blocks that write or
 * reshape float buffers at 48 kHz; the second is a registry of recipes and the path from a name to
 * a finished clip. Generate copies the recipe, seeds the noise from the name, runs the render,
 * holds it to its declared length, scales it to the recipe's peak and converts it to 16 bits. The
 * registry is the only shared state; its mutex covers lookups and changes but not rendering, so a
 * slow render does not block other callers.
 */
#include "engine/audio/synth.h"

#include <map>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace synth {

// The filter is taken by value, so the caller's copy keeps its state and can be reused for another
// buffer.
void Filter(Mono& m, Biquad f) {
  for (float& s : m) s = f(s);
}

void SweepFilter(Mono& m, Biquad::Kind kind, float f0, float f1, float q) {
  Biquad f(kind, f0, q);
  const size_t n = m.size();
  for (size_t i = 0; i < n; ++i) {
    // Set replaces the coefficients but leaves the delay state, so the sweep runs on without a
    // restart every 32 samples. The path is geometric: from 200 to 3200 Hz the halfway point is
    // 800. f0 must not be zero, as it divides.
    if (i % 32 == 0) f.Set(kind, f0 * std::pow(f1 / f0, static_cast<float>(i) / static_cast<float>(n)), q);
    m[i] = f(m[i]);
  }
}

Mono WhiteNoise(Rng& rng, size_t n) {
  Mono m(n);
  for (float& s : m) s = rng.Bipolar();
  return m;
}

Mono BrownNoise(Rng& rng, size_t n) {
  Mono m(n);
  float acc = 0.f;
  for (float& s : m) {
    // The leak bounds the sum at 0.1 / 0.005 = 20, so the result can go well beyond 1 and needs
    // scaling by whoever mixes it.
    acc = acc * 0.995f + rng.Bipolar() * 0.1f;
    s = acc;
  }
  return m;
}

void Mix(Mono& dst, const Mono& src, float gain, size_t offset) {
  // dst does not grow: whatever part of src falls past its end is dropped.
  for (size_t i = 0; i < src.size() && offset + i < dst.size(); ++i) dst[offset + i] += src[i] * gain;
}

void Mode(Mono& m, float start, float freq, float amp, float decay, float phase, bool wrap) {
  const size_t s0 = Samples(start);
  // After nine decay times the mode is down to e^-9, about 0.0001, so stopping there is inaudible.
  // A decay of zero or less gives no samples, which also keeps the division below from being
  // reached.
  const size_t len = Samples(std::min(decay * 9.f, 30.f));
  for (size_t i = 0; i < len; ++i) {
    size_t idx = s0 + i;
    if (wrap) {
      // A tail that runs past the end continues at the start, so a loop's seam carries the ringing
      // across. The buffer must not be empty when wrapping.
      idx %= m.size();
    } else if (idx >= m.size()) {
      break;
    }
    const float t = static_cast<float>(i) / kSr;
    // A 1 ms attack keeps strikes from clicking.
    const float att = std::min(1.f, t * 1000.f);
    m[idx] += amp * att * std::exp(-t / decay) * std::sin(kTwoPi * freq * t + phase);
  }
}

void NoiseHit(Mono& m, Rng& rng, float start, float length, float amp, float decay, Biquad filter,
              bool wrap) {
  const size_t s0 = Samples(start), len = Samples(length);
  for (size_t i = 0; i < len; ++i) {
    size_t idx = s0 + i;
    if (wrap) {
      idx %= m.size();
    } else if (idx >= m.size()) {
      // Stopping here also leaves the remaining random draws untaken, so noise made later from the
      // same rng depends on this buffer's length.
      break;
    }
    const float t = static_cast<float>(i) / kSr;
    const float att = std::min(1.f, t * 2000.f);
    m[idx] += filter(rng.Bipolar()) * amp * att * std::exp(-t / decay);
  }
}

void Envelope(Mono& m, float attack, float release) {
  const size_t n = m.size(), a = Samples(attack), r = Samples(release);
  for (size_t i = 0; i < n; ++i) {
    float g = 1.f;
    if (i < a) g = static_cast<float>(i) / static_cast<float>(a);
    // Where attack and release overlap the smaller gain wins. The first sample is scaled to 0, but
    // the last only to 1/r. A zero attack or release skips its branch and so its division.
    if (n - i <= r) g = std::min(g, static_cast<float>(n - i) / static_cast<float>(r));
    m[i] *= g;
  }
}

void Note(Mono& m, float start, float freq, float amp, float decay, std::initializer_list<Partial> partials,
          bool wrap) {
  // Each partial scales the base note: with freq 440 and decay 1, a partial of {2, 0.5, 0.5} rings
  // at 880 Hz, half as loud, for half as long.
  for (const Partial& p : partials)
    Mode(m, start, freq * p.ratio, amp * p.amp, decay * p.decayScale, 0.f, wrap);
}

void Tone(Mono& m, float start, float length, float freq, float amp, float attack, float release,
          std::initializer_list<Partial> harmonics, float detune, bool wrap) {
  const size_t s0 = Samples(start), len = Samples(length + release);
  const float holdEnd = length;
  for (size_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kSr;
    float env = std::min(1.f, t / attack);
    // The time constant is a fifth of the release, so the tone has fallen to e^-5, under 1%, when
    // the buffer loop ends.
    if (t > holdEnd) env *= std::exp(-(t - holdEnd) / (release * 0.2f));
    float v = 0.f;
    for (const Partial& h : harmonics) {
      // detune is a constant ratio applied to each harmonic: 0.01 raises them by 1%.
      v += h.amp * std::sin(kTwoPi * freq * h.ratio * (1.f + detune) * t);
    }
    size_t idx = s0 + i;
    if (wrap) {
      idx %= m.size();
    } else if (idx >= m.size()) {
      break;
    }
    m[idx] += v * env * amp;
  }
}

Mono LoopCrossfade(const Mono& in, size_t n) {
  Mono out(in.begin(), in.begin() + static_cast<long>(n));
  // x is the surplus used for the blend; in must hold at least n frames, and x must not exceed n
  // because the blend is written into out. At i = 0 the output is exactly in[n], the sample that
  // followed in[n - 1], so the jump from the loop's end to its start is continuous.
  const size_t x = in.size() - n;
  for (size_t i = 0; i < x; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(x);
    out[i] = in[i] * std::sin(w * kPi * 0.5f) + in[n + i] * std::cos(w * kPi * 0.5f);
  }
  return out;
}

void FadeEdges(Mono& m, float in, float out) {
  const size_t a = std::min(m.size(), Samples(in)), r = std::min(m.size(), Samples(out));
  for (size_t i = 0; i < a; ++i) m[i] *= static_cast<float>(i) / static_cast<float>(a);
  // Counted from the end backwards, so the very last sample becomes 0.
  for (size_t i = 0; i < r; ++i) m[m.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(r);
}

void Normalize(Mono& m, float peak) {
  float p = 0.f;
  for (float s : m) p = std::max(p, std::fabs(s));
  // A silent buffer has no peak to scale and would divide by zero.
  if (p <= 0.f) return;
  const float g = peak / p;
  for (float& s : m) s *= g;
}

void Saturate(Mono& m, float drive) {
  // Dividing by tanh(drive) keeps an input of 1 at 1, while quiet samples are raised: about 2.07
  // times at drive 2. drive must not be zero.
  const float norm = std::tanh(drive);
  for (float& s : m) s = std::tanh(s * drive) / norm;
}

void Crackles(Mono& m, Rng& rng, float start, float length, int count, float amp, float lo, float hi) {
  for (int k = 0; k < count; ++k) {
    const float t = start + rng.Uniform() * length;
    const float a = amp * rng.Range(0.3f, 1.f);
    NoiseHit(m, rng, t, 0.006f, a, rng.Range(0.0006f, 0.002f),
             Biquad(Biquad::BandPass, rng.Range(lo, hi), rng.Range(1.5f, 4.f)));
  }
}

}  // namespace synth

namespace {

using synth::Mono;
using synth::Stereo;

uint64_t HashName(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    // The cast gives the same hash whether char is signed or not. The result seeds the noise, so
    // changing this function changes how noisy sounds come out.
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, SoundRecipe, std::less<>> recipes;
};

Registry& Recipes() {
  // Built on first use, so a recipe can be registered even from another static initialiser.
  static Registry r;
  return r;
}

// A copy of the recipe, so generating runs outside the lock.
bool FindRecipe(std::string_view name, SoundRecipe* out) {
  Registry& r = Recipes();
  std::lock_guard lock(r.mutex);
  auto it = r.recipes.find(name);
  if (it == r.recipes.end()) return false;
  if (out) *out = it->second;
  return true;
}

// The bank keeps 16-bit samples: the clips are normalised below full scale, so nothing is
// lost that a 16-bit WAV keeps, and the whole bank takes half the memory.
std::vector<int16_t> ToInt16(const std::vector<float>& in) {
  std::vector<int16_t> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // Clamping before the conversion keeps the result within -32767..32767, so the cast cannot
    // overflow.
    float v = std::clamp(in[i], -1.f, 1.f) * 32767.f;
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

}  // namespace

void Synth::Register(std::string name, SoundRecipe recipe) {
  // Equal means both renders are set or neither is; Generate relies on exactly one.
  if (static_cast<bool>(recipe.mono) == static_cast<bool>(recipe.stereo)) {
    Log::Warning("Synth: refused the recipe '" + name + "': it needs one mono or one stereo render");
    return;
  }
  Registry& r = Recipes();
  std::lock_guard lock(r.mutex);
  r.recipes.insert_or_assign(std::move(name), std::move(recipe));
}

std::vector<std::string> Synth::SoundNames() {
  Registry& r = Recipes();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> v;
  v.reserve(r.recipes.size());
  for (auto& [name, recipe] : r.recipes) v.push_back(name);
  return v;
}

bool Synth::Knows(std::string_view name) {
  return FindRecipe(name, nullptr);
}

bool Synth::IsLoop(std::string_view name) {
  SoundRecipe r;
  return FindRecipe(name, &r) && r.loop;
}

namespace {
// Holds a render to its declared length (a recipe that disagrees with itself is a bug to see).
void FitTo(std::string_view name, const SoundRecipe& r, Mono& m) {
  if (!(r.seconds > 0.f)) return;
  const size_t want = synth::Samples(r.seconds);
  if (m.size() == want) return;
  Log::Warning("Synth: '" + std::string(name) + "' rendered " + std::to_string(m.size()) +
               " frames, its recipe says " + std::to_string(want));
  m.resize(want, 0.f);
}
}  // namespace

Synth::Shape Synth::DeclaredShape(std::string_view name) {
  SoundRecipe r;
  if (!FindRecipe(name, &r) || !(r.seconds > 0.f)) return {};
  // Uses the same Samples() rounding as FitTo, so the length promised to a deferred clip is the
  // length rendered: 2 s gives 96000 frames.
  return {r.mono ? 1 : 2, synth::Samples(r.seconds)};
}

std::shared_ptr<const AudioClip> Synth::Generate(std::string_view name) {
  SoundRecipe r;
  if (!FindRecipe(name, &r)) return nullptr;
  synth::Rng rng(HashName(name));
  if (r.mono) {
    Mono m = r.mono(rng);
    FitTo(name, r, m);
    // One-shots get a short fade so nothing starts or stops with a click; loops must not
    // be faded (their ends meet).
    if (!r.loop) synth::FadeEdges(m, 0.001f, 0.02f);
    // Runs after the fade, so the peak is measured on what is left of the edges.
    synth::Normalize(m, r.peak);
    return AudioClip::FromInt16(std::string(name), 1, kSampleRate, ToInt16(m));
  }
  Stereo s = r.stereo(rng);
  FitTo(name, r, s.l);
  FitTo(name, r, s.r);
  float p = 0.f;
  for (float v : s.l) p = std::max(p, std::fabs(v));
  for (float v : s.r) p = std::max(p, std::fabs(v));
  // One gain serves both channels, which preserves the stereo balance.
  const float g = p > 0.f ? r.peak / p : 1.f;
  std::vector<int16_t> inter(s.l.size() * 2);
  // The left channel sets the length, so a recipe without `seconds` must return two channels of
  // equal size.
  for (size_t i = 0; i < s.l.size(); ++i) {
    inter[2 * i] = static_cast<int16_t>(std::lround(std::clamp(s.l[i] * g, -1.f, 1.f) * 32767.f));
    inter[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(s.r[i] * g, -1.f, 1.f) * 32767.f));
  }
  s = Stereo{};  // free the float channels before the bank grows further
  return AudioClip::FromInt16(std::string(name), 2, kSampleRate, std::move(inter));
}

}  // namespace engine
