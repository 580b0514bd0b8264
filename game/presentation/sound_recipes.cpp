#include "game/presentation/sound_recipes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/audio/synth.h"

namespace game {
namespace {

using namespace engine::synth;

Mono PlasticPick(Rng& rng) {
  Mono m(Samples(0.28f));
  // Hollow tock: two bright, quickly damped shell modes, slightly out of tune with each other.
  Mode(m, 0.f, 1650.f, 0.8f, 0.018f);
  Mode(m, 0.f, 2710.f, 0.45f, 0.012f);
  Mode(m, 0.f, 920.f, 0.35f, 0.025f);
  NoiseHit(m, rng, 0.f, 0.01f, 0.4f, 0.0015f, Biquad(Biquad::HighPass, 2500.f, 0.7f));
  // Crinkle of the thin plastic settling in the hand.
  Crackles(m, rng, 0.02f, 0.2f, 24, 0.6f, 3000.f, 7000.f);
  return m;
}

Mono MetalPick(Rng& rng) {
  Mono m(Samples(1.0f));
  // Clank: free-bar partial ratios (inharmonic), each with its own decay; a second, lighter
  // contact 45 ms later makes it a clank rather than a bell.
  const float f = 410.f;
  Note(m, 0.f, f, 0.6f, 0.22f,
       {{1.f, 1.f, 1.f},
        {2.756f, 0.7f, 0.6f},
        {5.404f, 0.5f, 0.4f},
        {8.933f, 0.3f, 0.25f},
        {13.34f, 0.2f, 0.15f}});
  Note(m, 0.045f, f * 1.07f, 0.3f, 0.12f, {{1.f, 0.6f, 1.f}, {2.756f, 0.8f, 0.7f}, {5.404f, 0.5f, 0.5f}});
  NoiseHit(m, rng, 0.f, 0.02f, 0.7f, 0.003f, Biquad(Biquad::BandPass, 3800.f, 1.2f));
  NoiseHit(m, rng, 0.045f, 0.015f, 0.35f, 0.002f, Biquad(Biquad::BandPass, 4200.f, 1.2f));
  return m;
}

Mono PaperPick(Rng& rng) {
  Mono m(Samples(0.42f));
  // Rustle: band-limited noise whose level flickers with many small grains.
  Mono n = WhiteNoise(rng, m.size());
  SweepFilter(n, Biquad::BandPass, 2200.f, 4200.f, 0.9f);
  float grain = 0.f;
  for (size_t i = 0; i < m.size(); ++i) {
    if (i % 240 == 0) grain = std::pow(rng.Uniform(), 2.f);
    const float t = static_cast<float>(i) / static_cast<float>(m.size());
    const float shape = std::sin(kPi * std::pow(t, 0.6f));
    m[i] = n[i] * (0.3f + 0.7f * grain) * shape;
  }
  Crackles(m, rng, 0.02f, 0.35f, 10, 0.35f, 2500.f, 6000.f);
  return m;
}

Mono WoodPick(Rng& rng) {
  Mono m(Samples(0.3f));
  // Dull knock: low, heavily damped modes and a soft thump; no bright ring.
  Mode(m, 0.f, 210.f, 0.8f, 0.045f);
  Mode(m, 0.f, 575.f, 0.5f, 0.025f);
  Mode(m, 0.f, 1130.f, 0.25f, 0.012f);
  NoiseHit(m, rng, 0.f, 0.03f, 0.6f, 0.005f, Biquad(Biquad::LowPass, 1400.f, 0.7f));
  return m;
}

Mono TrashBagCreate(Rng& rng) {
  Mono m(Samples(0.8f));
  // A bag shaken open (rustle sweeping up), then tied with a soft thud.
  Mono n = WhiteNoise(rng, Samples(0.55f));
  SweepFilter(n, Biquad::BandPass, 900.f, 3200.f, 0.8f);
  for (size_t i = 0; i < n.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n.size());
    n[i] *= std::sin(kPi * t) * (0.6f + 0.4f * std::sin(kTwoPi * 9.f * t * 0.55f));
  }
  Mix(m, n, 0.7f);
  Crackles(m, rng, 0.02f, 0.5f, 40, 0.3f, 2500.f, 8000.f);
  Mode(m, 0.6f, 95.f, 0.6f, 0.05f);
  NoiseHit(m, rng, 0.6f, 0.08f, 0.5f, 0.02f, Biquad(Biquad::LowPass, 500.f, 0.7f));
  return m;
}

Mono PickupItem(Rng& rng) {
  Mono m(Samples(0.22f));
  // Quick upward swish and a light pop.
  for (size_t i = 0; i < m.size(); ++i) {
    const float t = static_cast<float>(i) / kSr;
    const float f = 320.f + 900.f * t / 0.22f;
    m[i] = 0.35f * std::sin(kTwoPi * f * t) * std::exp(-t / 0.06f);
  }
  Mono n = WhiteNoise(rng, Samples(0.15f));
  SweepFilter(n, Biquad::BandPass, 800.f, 3000.f, 1.f);
  Envelope(n, 0.05f, 0.09f);
  Mix(m, n, 0.5f);
  Mode(m, 0.12f, 1400.f, 0.25f, 0.015f);
  return m;
}

Mono ThrowItem(Rng& rng) {
  Mono m = WhiteNoise(rng, Samples(0.48f));
  // Whoosh: a swell of noise whose colour falls as the object flies away.
  SweepFilter(m, Biquad::BandPass, 2400.f, 420.f, 1.3f);
  for (size_t i = 0; i < m.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(m.size());
    m[i] *= std::pow(std::sin(kPi * std::pow(t, 0.7f)), 2.f);
  }
  return m;
}

Mono Truck(Rng& rng) {
  // Diesel idle: 4 cylinders firing 25 times a second with uneven strength (the lumpy
  // beat), each firing a low exhaust thump plus a small knock; under it a rumble.
  const float loop = 4.f, tail = 0.25f;
  Mono m(Samples(loop + tail));
  const float cyl[4] = {1.f, 0.82f, 0.93f, 0.78f};
  const int firings = static_cast<int>((loop + tail) * 25.f);
  for (int k = 0; k < firings; ++k) {
    const float t = static_cast<float>(k) / 25.f + rng.Range(-0.0008f, 0.0008f);
    const float a = cyl[k % 4] * rng.Range(0.88f, 1.f);
    Mode(m, std::max(0.f, t), 62.f, 0.9f * a, 0.014f);
    Mode(m, std::max(0.f, t), 131.f, 0.35f * a, 0.009f);
    NoiseHit(m, rng, std::max(0.f, t), 0.03f, 0.6f * a, 0.006f, Biquad(Biquad::LowPass, 380.f, 0.9f));
    NoiseHit(m, rng, std::max(0.f, t + 0.004f), 0.008f, 0.12f * a, 0.0015f,
             Biquad(Biquad::BandPass, 2200.f, 1.5f));
  }
  Mono rumble = BrownNoise(rng, m.size());
  Filter(rumble, Biquad(Biquad::LowPass, 160.f, 0.8f));
  Normalize(rumble, 0.35f);
  Mix(m, rumble, 1.f);
  Saturate(m, 1.25f);
  return LoopCrossfade(m, Samples(loop));
}

Mono TruckDoor(Rng& rng) {
  Mono m(Samples(1.1f));
  // Latch: a sharp metallic click.
  NoiseHit(m, rng, 0.f, 0.01f, 0.8f, 0.0012f, Biquad(Biquad::HighPass, 3000.f, 0.7f));
  Note(m, 0.f, 2450.f, 0.35f, 0.03f, {{1.f, 1.f, 1.f}, {2.3f, 0.5f, 0.6f}});
  // Creak: stick-slip friction, a pulse train wandering between 160 and 320 Hz, through a
  // resonant band.
  Mono creak(Samples(0.5f));
  float phase = 0.f;
  for (size_t i = 0; i < creak.size(); ++i) {
    const float t = static_cast<float>(i) / kSr;
    const float f = 230.f + 80.f * std::sin(kTwoPi * 1.6f * t) + 20.f * std::sin(kTwoPi * 7.f * t);
    phase += f / kSr;
    if (phase >= 1.f) phase -= 1.f;
    creak[i] = (phase < 0.08f ? 1.f : 0.f) + 0.05f * rng.Bipolar();
  }
  Filter(creak, Biquad(Biquad::BandPass, 1100.f, 2.5f));
  Envelope(creak, 0.08f, 0.15f);
  Normalize(creak, 0.45f);
  Mix(m, creak, 1.f, Samples(0.08f));
  // Thud as the door swings shut, with a short rattle of the panel.
  Mode(m, 0.62f, 68.f, 1.f, 0.09f);
  Mode(m, 0.62f, 143.f, 0.4f, 0.05f);
  NoiseHit(m, rng, 0.62f, 0.1f, 0.8f, 0.02f, Biquad(Biquad::LowPass, 600.f, 0.7f));
  Note(m, 0.625f, 610.f, 0.18f, 0.08f, {{1.f, 1.f, 1.f}, {2.76f, 0.6f, 0.5f}, {5.4f, 0.3f, 0.3f}});
  return m;
}

Mono ProductionSound(Rng& rng) {
  // Machine hum (mains-locked 100 Hz family) plus a grinding rasp pulsing 8 times a second.
  const float loop = 3.f, tail = 0.25f;
  const size_t n = Samples(loop + tail);
  Mono m(n);
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSr;
    m[i] = 0.35f * std::sin(kTwoPi * 100.f * t) + 0.2f * std::sin(kTwoPi * 200.f * t) +
           0.12f * std::sin(kTwoPi * 300.f * t) + 0.05f * std::sin(kTwoPi * 500.f * t);
  }
  Mono grind = WhiteNoise(rng, n);
  Filter(grind, Biquad(Biquad::BandPass, 1300.f, 1.4f));
  Mono rasp = WhiteNoise(rng, n);
  Filter(rasp, Biquad(Biquad::BandPass, 3400.f, 3.f));
  float rough = 0.f;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSr;
    if (i % 96 == 0) rough = rng.Range(0.5f, 1.f);
    const float am = 0.55f + 0.45f * std::sin(kTwoPi * 8.f * t);
    m[i] += grind[i] * 0.9f * am * rough + rasp[i] * 0.5f * am * am;
  }
  Saturate(m, 1.3f);
  return LoopCrossfade(m, Samples(loop));
}

Mono SellingSound(Rng& rng) {
  Mono m(Samples(1.3f));
  // Cash register: drawer clack, then the bright "ching" (two bell strikes) and coin rattle.
  NoiseHit(m, rng, 0.f, 0.04f, 0.6f, 0.008f, Biquad(Biquad::BandPass, 900.f, 1.f));
  Mode(m, 0.f, 180.f, 0.5f, 0.04f);
  const std::initializer_list<Partial> bell = {
      {1.f, 1.f, 1.f}, {2.f, 0.55f, 0.7f}, {2.76f, 0.35f, 0.5f}, {4.07f, 0.25f, 0.35f}, {5.4f, 0.15f, 0.25f}};
  Note(m, 0.07f, 2093.f, 0.5f, 0.35f, bell);
  Note(m, 0.16f, 2637.f, 0.45f, 0.45f, bell);
  for (int k = 0; k < 6; ++k) {
    Note(m, 0.1f + 0.045f * static_cast<float>(k) + rng.Range(0.f, 0.02f), rng.Range(3500.f, 5200.f), 0.07f,
         0.03f, {{1.f, 1.f, 1.f}, {1.52f, 0.6f, 0.8f}});
  }
  return m;
}

Stereo Ambience(Rng& rng) {
  // Warehouse room tone: dark, slowly breathing noise (decorrelated left/right), a faint
  // distant hum and a little air.
  const float loop = 8.f, tail = 0.5f;
  const size_t n = Samples(loop + tail);
  Stereo s;
  for (Mono* ch : {&s.l, &s.r}) {
    Mono low = BrownNoise(rng, n);
    Filter(low, Biquad(Biquad::LowPass, 320.f, 0.7f));
    Normalize(low, 0.5f);
    Mono air = WhiteNoise(rng, n);
    Filter(air, Biquad(Biquad::BandPass, 5000.f, 0.5f));
    ch->assign(n, 0.f);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kSr;
      const float breathe = 0.8f + 0.2f * std::sin(kTwoPi * 0.25f * t + (ch == &s.r ? 1.3f : 0.f));
      (*ch)[i] = low[i] * breathe + air[i] * 0.015f + 0.04f * std::sin(kTwoPi * 60.f * t) +
                 0.02f * std::sin(kTwoPi * 120.f * t);
    }
  }
  s.l = LoopCrossfade(s.l, Samples(loop));
  s.r = LoopCrossfade(s.r, Samples(loop));
  return s;
}

Mono SortingMachineStart(Rng& rng) {
  const float len = 1.6f;
  Mono m(Samples(len));
  // Contactor clunk, then a motor spinning up: hum and whine both rise, noise grows.
  Mode(m, 0.f, 120.f, 0.7f, 0.04f);
  NoiseHit(m, rng, 0.f, 0.02f, 0.6f, 0.004f, Biquad(Biquad::BandPass, 1800.f, 1.f));
  float ph1 = 0.f, ph2 = 0.f;
  Mono hiss = WhiteNoise(rng, m.size());
  Filter(hiss, Biquad(Biquad::BandPass, 2500.f, 0.8f));
  for (size_t i = Samples(0.05f); i < m.size(); ++i) {
    const float t = static_cast<float>(i) / kSr;
    const float spin = 1.f - std::exp(-(t - 0.05f) / 0.45f);  // 0 -> 1
    ph1 += (25.f + 75.f * spin) / kSr;
    ph2 += (250.f + 950.f * spin) / kSr;
    const float lvl = std::min(1.f, (t - 0.05f) * 4.f);
    m[i] += lvl * (0.4f * std::sin(kTwoPi * ph1) + 0.2f * std::sin(kTwoPi * 2.f * ph1) +
                   0.08f * spin * std::sin(kTwoPi * ph2) + 0.12f * spin * hiss[i]);
  }
  FadeEdges(m, 0.f, 0.15f);
  return m;
}

Mono SortingMachineRunning(Rng& rng) {
  // Steady motor (100 Hz hum with a high whine) and the conveyor's rollers ticking 12 times
  // a second over belt hiss.
  const float loop = 2.f, tail = 0.2f;
  Mono m(Samples(loop + tail));
  Mono hiss = WhiteNoise(rng, m.size());
  Filter(hiss, Biquad(Biquad::BandPass, 2500.f, 0.8f));
  for (size_t i = 0; i < m.size(); ++i) {
    const float t = static_cast<float>(i) / kSr;
    m[i] = 0.4f * std::sin(kTwoPi * 100.f * t) + 0.2f * std::sin(kTwoPi * 200.f * t) +
           0.08f * std::sin(kTwoPi * 1200.f * t) + 0.12f * hiss[i];
  }
  for (int k = 0; k < static_cast<int>((loop + tail) * 12.f); ++k) {
    const float t = static_cast<float>(k) / 12.f;
    NoiseHit(m, rng, t, 0.02f, 0.35f * rng.Range(0.7f, 1.f), 0.004f, Biquad(Biquad::BandPass, 1500.f, 2.f));
    Mode(m, t, 420.f, 0.12f, 0.01f);
  }
  return LoopCrossfade(m, Samples(loop));
}

Mono MachineRunning(Rng& rng) {
  // A heavier machine: 50 Hz motor with harmonics, a piston thump 4 times a second, hiss.
  const float loop = 2.f, tail = 0.2f;
  Mono m(Samples(loop + tail));
  Mono hiss = WhiteNoise(rng, m.size());
  Filter(hiss, Biquad(Biquad::HighPass, 3000.f, 0.7f));
  for (size_t i = 0; i < m.size(); ++i) {
    const float t = static_cast<float>(i) / kSr;
    m[i] = 0.3f * std::sin(kTwoPi * 50.f * t) + 0.25f * std::sin(kTwoPi * 100.f * t) +
           0.12f * std::sin(kTwoPi * 150.f * t) + 0.06f * hiss[i];
  }
  for (int k = 0; k < static_cast<int>((loop + tail) * 4.f); ++k) {
    const float t = static_cast<float>(k) / 4.f;
    Mode(m, t, 75.f, 0.7f, 0.05f);
    NoiseHit(m, rng, t, 0.05f, 0.4f, 0.01f, Biquad(Biquad::LowPass, 700.f, 0.8f));
    NoiseHit(m, rng, t + 0.12f, 0.03f, 0.15f, 0.006f, Biquad(Biquad::BandPass, 2000.f, 2.f));
  }
  Saturate(m, 1.4f);
  return LoopCrossfade(m, Samples(loop));
}

const std::initializer_list<Partial> kBell = {
    {1.f, 1.f, 1.f}, {2.f, 0.4f, 0.6f}, {3.f, 0.2f, 0.4f}, {4.2f, 0.1f, 0.3f}};
const std::initializer_list<Partial> kMarimba = {{1.f, 1.f, 1.f}, {3.93f, 0.25f, 0.3f}, {9.2f, 0.06f, 0.15f}};

Mono CompleteObjective(Rng& rng) {
  Mono m(Samples(1.5f));
  // Rising major arpeggio C5 E5 G5 C6 ringing together, with a sparkle on top.
  const float notes[4] = {72.f, 76.f, 79.f, 84.f};
  for (int k = 0; k < 4; ++k) Note(m, 0.09f * static_cast<float>(k), Midi(notes[k]), 0.5f, 0.4f, kBell);
  Note(m, 0.36f, Midi(88.f), 0.2f, 0.5f, kBell);
  for (int k = 0; k < 8; ++k) {
    Mode(m, 0.3f + 0.06f * static_cast<float>(k), Midi(96.f + static_cast<float>((k * 5) % 12)),
         0.05f * rng.Range(0.6f, 1.f), 0.12f);
  }
  return m;
}

Mono PanelSFX(Rng& rng) {
  Mono m(Samples(0.35f));
  // Soft slide-in: a short upward air sweep ending in a small blip.
  Mono n = WhiteNoise(rng, Samples(0.25f));
  SweepFilter(n, Biquad::BandPass, 600.f, 2600.f, 1.2f);
  Envelope(n, 0.12f, 0.12f);
  Mix(m, n, 0.5f);
  Note(m, 0.2f, Midi(86.f), 0.25f, 0.05f, kMarimba);
  return m;
}

Mono ButtonTap(Rng& rng) {
  Mono m(Samples(0.09f));
  // A short, soft click with a little pitch.
  Mode(m, 0.f, 1250.f, 0.6f, 0.012f);
  Mode(m, 0.f, 2500.f, 0.2f, 0.006f);
  NoiseHit(m, rng, 0.f, 0.004f, 0.3f, 0.0008f, Biquad(Biquad::HighPass, 4000.f, 0.7f));
  return m;
}

Mono CompleteCleaning(Rng& rng) {
  Mono m(Samples(1.2f));
  // Sparkle: quick ascending pentatonic pings with a shimmering hiss.
  const float penta[5] = {0.f, 2.f, 4.f, 7.f, 9.f};
  for (int k = 0; k < 10; ++k) {
    const float note = 84.f + penta[k % 5] + 12.f * static_cast<float>(k / 5);
    Note(m, 0.05f * static_cast<float>(k) + rng.Range(0.f, 0.01f), Midi(note), 0.25f, 0.18f, kBell);
  }
  Mono shimmer = WhiteNoise(rng, Samples(0.7f));
  Filter(shimmer, Biquad(Biquad::HighPass, 7000.f, 0.7f));
  Envelope(shimmer, 0.2f, 0.45f);
  Mix(m, shimmer, 0.08f);
  return m;
}

Mono ShowObjective(Rng&) {
  Mono m(Samples(0.8f));
  // Two-note notification: G5 then D6, marimba-like.
  Note(m, 0.f, Midi(79.f), 0.5f, 0.25f, kMarimba);
  Note(m, 0.12f, Midi(86.f), 0.5f, 0.3f, kMarimba);
  return m;
}

Mono Income(Rng&) {
  Mono m(Samples(0.6f));
  // Bright upward blip: E6 then A6.
  Note(m, 0.f, Midi(88.f), 0.4f, 0.12f, kBell);
  Note(m, 0.07f, Midi(93.f), 0.45f, 0.2f, kBell);
  return m;
}

Mono Expense(Rng&) {
  Mono m(Samples(0.55f));
  // Duller downward pair: A5 then E5, odd harmonics only (a soft, hollow timbre).
  const std::initializer_list<Partial> hollow = {{1.f, 1.f, 1.f}, {3.f, 0.12f, 0.5f}, {5.f, 0.04f, 0.3f}};
  Note(m, 0.f, Midi(81.f), 0.45f, 0.1f, hollow);
  Note(m, 0.1f, Midi(76.f), 0.45f, 0.18f, hollow);
  return m;
}

void Clink(Mono& m, Rng& rng, float t, float scale, float amp) {
  // A small coin: high, inharmonic, fairly long ring, struck hard.
  Note(m, t, 2850.f * scale, amp, 0.12f,
       {{1.f, 1.f, 1.f}, {1.79f, 0.7f, 0.8f}, {2.77f, 0.5f, 0.6f}, {3.9f, 0.3f, 0.4f}});
  NoiseHit(m, rng, t, 0.006f, amp * 0.6f, 0.001f, Biquad(Biquad::HighPass, 5000.f, 0.7f));
}

Mono CoinGain(Rng& rng) {
  Mono m(Samples(0.65f));
  Clink(m, rng, 0.f, 1.f, 0.5f);
  Clink(m, rng, 0.09f, 1.06f, 0.45f);
  Note(m, 0.09f, Midi(96.f), 0.12f, 0.2f, kBell);  // a touch of reward sparkle
  return m;
}

Mono CoinSpend(Rng& rng) {
  Mono m(Samples(0.55f));
  // Coins slipping away: clinks falling in pitch and level.
  for (int k = 0; k < 4; ++k) {
    const float kf = static_cast<float>(k);
    Clink(m, rng, 0.07f * kf, 1.f - 0.08f * kf, 0.45f * (1.f - 0.18f * kf));
  }
  return m;
}

Mono ComboChime(Rng&) {
  Mono m(Samples(0.9f));
  // Three bright bells stacking into a C major chord.
  Note(m, 0.f, Midi(84.f), 0.4f, 0.35f, kBell);
  Note(m, 0.04f, Midi(88.f), 0.4f, 0.35f, kBell);
  Note(m, 0.08f, Midi(91.f), 0.4f, 0.4f, kBell);
  return m;
}

Mono RightPlacement(Rng&) {
  Mono m(Samples(0.45f));
  // Friendly "ding-ding" up a major third.
  Note(m, 0.f, Midi(81.f), 0.45f, 0.12f, {{1.f, 1.f, 1.f}, {2.f, 0.3f, 0.6f}});
  Note(m, 0.08f, Midi(85.f), 0.5f, 0.18f, {{1.f, 1.f, 1.f}, {2.f, 0.3f, 0.6f}});
  return m;
}

Mono WrongPlacement(Rng&) {
  Mono m(Samples(0.5f));
  // Low buzzer: two detuned square-ish tones beating, in two short pulses.
  for (size_t i = 0; i < m.size(); ++i) {
    const float t = static_cast<float>(i) / kSr;
    const bool on = t < 0.16f || (t > 0.22f && t < 0.44f);
    if (!on) continue;
    float v = 0.f;
    for (int h = 1; h <= 7; h += 2) {
      const float hf = static_cast<float>(h);
      v += std::sin(kTwoPi * 150.f * hf * t) / hf + std::sin(kTwoPi * 157.f * hf * t) / hf;
    }
    m[i] = 0.3f * v;
  }
  Filter(m, Biquad(Biquad::LowPass, 1200.f, 0.7f));
  // Soften the pulse edges.
  for (size_t i = 0; i < m.size(); ++i) {
    const float t = static_cast<float>(i) / kSr;
    auto edge = [](float x) { return std::clamp(x / 0.01f, 0.f, 1.f); };
    m[i] *= std::min(
        {edge(t), edge(std::fabs(0.16f - t)), edge(std::fabs(t - 0.22f)), edge(std::fabs(0.44f - t))});
  }
  return m;
}

Mono Blade(Rng& rng) {
  Mono m(Samples(0.65f));
  // Blade swish and "shing": scraping noise through a bright resonant sweep, then a high
  // inharmonic ring of thin steel.
  Mono scrape = WhiteNoise(rng, Samples(0.3f));
  SweepFilter(scrape, Biquad::BandPass, 2500.f, 7500.f, 4.f);
  Envelope(scrape, 0.05f, 0.2f);
  Normalize(scrape, 0.6f);
  Mix(m, scrape, 1.f);
  Note(m, 0.1f, 3300.f, 0.3f, 0.18f, {{1.f, 1.f, 1.f}, {1.47f, 0.7f, 0.8f}, {2.33f, 0.4f, 0.5f}});
  return m;
}

Stereo MenuMusic(Rng& rng) {
  // 80 BPM, 8 bars of 4/4 = 24 s, in C major: I-vi-IV-V, then I-iii-IV-V leading back home.
  // Everything is rendered into a circular buffer, so notes ringing past the end wrap to the
  // start and the loop is seamless.
  const float beat = 60.f / 80.f;
  const float bar = beat * 4.f;
  const size_t n = Samples(bar * 8.f);
  // Tracks are rendered one after another and mixed in at once, so at most the two output
  // channels and two tracks are alive together (the loop is long; this keeps the peak low).
  // The sums run in the same order as a single final mix would.
  Stereo s;
  Mono& padL = s.l;
  Mono& padR = s.r;
  padL.assign(n, 0.f);
  padR.assign(n, 0.f);
  const float chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                              {60, 64, 67}, {52, 55, 59}, {53, 57, 60}, {55, 59, 62}};
  const float roots[8] = {48, 45, 41, 43, 48, 40, 41, 43};
  struct N {
    float beat, note, len;
  };
  const std::vector<std::vector<N>> melody = {
      {{0, 76, 1}, {1, 79, .5f}, {1.5f, 81, .5f}, {2, 79, 1}, {3, 76, 1}},
      {{0, 72, 1}, {1, 76, .5f}, {1.5f, 74, .5f}, {2, 72, 1.5f}, {3.5f, 69, .5f}},
      {{0, 72, 1}, {1, 74, .5f}, {1.5f, 76, .5f}, {2, 77, 1}, {3, 81, 1}},
      {{0, 79, 1.5f}, {1.5f, 77, .5f}, {2, 76, .5f}, {2.5f, 74, 1.5f}},
      {{0, 76, .5f}, {.5f, 79, .5f}, {1, 84, 1}, {2, 83, .5f}, {2.5f, 81, .5f}, {3, 79, 1}},
      {{0, 79, 1}, {1, 76, 1}, {2, 71, 1}, {3, 76, 1}},
      {{0, 81, 1}, {1, 79, .5f}, {1.5f, 77, .5f}, {2, 76, 1}, {3, 72, 1}},
      {{0, 74, 1}, {1, 76, .5f}, {1.5f, 74, .5f}, {2, 71, 1}, {3, 67, 1}},
  };
  for (int b = 0; b < 8; ++b) {
    const float t0 = bar * static_cast<float>(b);
    // Pad: soft triads, slightly detuned between the ears for width.
    for (float note : chords[b]) {
      const std::initializer_list<Partial> padH = {{1.f, 1.f, 1.f}, {2.f, 0.3f, 1.f}, {3.f, 0.1f, 1.f}};
      Tone(padL, t0, bar - 0.1f, Midi(note), 0.12f, 0.35f, 0.6f, padH, -0.0015f);
      Tone(padR, t0, bar - 0.1f, Midi(note), 0.12f, 0.35f, 0.6f, padH, 0.0015f);
    }
  }
  {
    Mono bass(n);
    for (int b = 0; b < 8; ++b) {
      const float t0 = bar * static_cast<float>(b);
      // Bass: root on 1 and 3, a fifth as a pickup on the last eighth.
      const std::initializer_list<Partial> bassP = {{1.f, 1.f, 1.f}, {2.f, 0.35f, 0.7f}, {3.f, 0.1f, 0.5f}};
      Note(bass, t0, Midi(roots[b]), 0.55f, 0.5f, bassP, true);
      Note(bass, t0 + 2.f * beat, Midi(roots[b]), 0.5f, 0.45f, bassP, true);
      Note(bass, t0 + 3.5f * beat, Midi(roots[b] + 7.f), 0.35f, 0.25f, bassP, true);
    }
    for (size_t i = 0; i < n; ++i) {
      padL[i] += bass[i] * 0.8f;
      padR[i] += bass[i] * 0.8f;
    }
  }
  {
    Mono lead(n);
    for (int b = 0; b < 8; ++b) {
      const float t0 = bar * static_cast<float>(b);
      // Lead: a mellow pluck (fundamental plus soft upper partials).
      for (const N& nt : melody[static_cast<size_t>(b)]) {
        const float dec = 0.25f + 0.2f * nt.len;
        Note(lead, t0 + nt.beat * beat, Midi(nt.note), 0.4f, dec,
             {{1.f, 1.f, 1.f}, {2.f, 0.25f, 0.5f}, {3.f, 0.12f, 0.35f}, {4.f, 0.05f, 0.25f}}, true);
      }
    }
    for (size_t i = 0; i < n; ++i) {
      padL[i] += lead[i] * 0.55f;
      padR[i] += lead[i] * 0.75f;
    }
  }
  {
    Mono drums(n), hats(n);
    for (int b = 0; b < 8; ++b) {
      const float t0 = bar * static_cast<float>(b);
      // Drums: soft kick on 1 and 3, a rim tick on 2 and 4, hats on the off-beats.
      for (int k = 0; k < 4; ++k) {
        const float tb = t0 + beat * static_cast<float>(k);
        if (k % 2 == 0) {
          const size_t s0 = Samples(tb);
          for (size_t i = 0; i < Samples(0.25f); ++i) {
            const float t = static_cast<float>(i) / kSr;
            const float f = 50.f + 70.f * std::exp(-t / 0.03f);
            drums[(s0 + i) % n] += 0.6f * std::sin(kTwoPi * f * t) * std::exp(-t / 0.09f);
          }
        } else {
          NoiseHit(drums, rng, tb, 0.05f, 0.18f, 0.012f, Biquad(Biquad::BandPass, 1800.f, 1.5f), true);
        }
        NoiseHit(hats, rng, tb + beat * 0.5f, 0.04f, 0.08f * rng.Range(0.8f, 1.f), 0.01f,
                 Biquad(Biquad::HighPass, 7000.f, 0.7f), true);
      }
    }
    for (size_t i = 0; i < n; ++i) {
      padL[i] += drums[i] * 0.7f;
      padL[i] += hats[i] * 0.8f;
      padR[i] += drums[i] * 0.7f;
      padR[i] += hats[i] * 0.5f;
    }
  }
  return s;
}

}  // namespace

void RegisterSoundRecipes() {
  using engine::SoundRecipe;
  using engine::Synth;
  using engine::synth::Mono;
  using engine::synth::Rng;
  using engine::synth::Stereo;
  // The last figure is each render's length in seconds (a loop's without its crossfade tail):
  // a run that plays to no one times its sounds from it without rendering them.
  const auto mono = [](const char* name, Mono (*render)(Rng&), float peak, bool loop, float seconds) {
    Synth::Register(name, SoundRecipe{
                              .mono = render, .stereo = nullptr, .peak = peak, .loop = loop, .seconds = seconds});
  };
  const auto stereo = [](const char* name, Stereo (*render)(Rng&), float peak, bool loop, float seconds) {
    Synth::Register(name, SoundRecipe{
                              .mono = nullptr, .stereo = render, .peak = peak, .loop = loop, .seconds = seconds});
  };
  mono("PlasticPick", PlasticPick, 0.7f, false, 0.28f);
  mono("MetalPick", MetalPick, 0.7f, false, 1.f);
  mono("PaperPick", PaperPick, 0.6f, false, 0.42f);
  mono("WoodPick", WoodPick, 0.75f, false, 0.3f);
  mono("TrashBagCreate", TrashBagCreate, 0.7f, false, 0.8f);
  mono("PickupItem", PickupItem, 0.6f, false, 0.22f);
  mono("ThrowItem", ThrowItem, 0.6f, false, 0.48f);
  mono("Truck", Truck, 0.7f, true, 4.f);
  mono("TruckDoor", TruckDoor, 0.8f, false, 1.1f);
  mono("ProductionSound", ProductionSound, 0.6f, true, 3.f);
  mono("SellingSound", SellingSound, 0.7f, false, 1.3f);
  stereo("Ambience", Ambience, 0.35f, true, 8.f);
  mono("SortingMachineStart", SortingMachineStart, 0.7f, false, 1.6f);
  mono("SortingMachineRunning", SortingMachineRunning, 0.6f, true, 2.f);
  mono("CompleteObjective", CompleteObjective, 0.7f, false, 1.5f);
  mono("PanelSFX", PanelSFX, 0.5f, false, 0.35f);
  mono("ButtonTap", ButtonTap, 0.6f, false, 0.09f);
  mono("CompleteCleaning", CompleteCleaning, 0.65f, false, 1.2f);
  mono("ShowObjective", ShowObjective, 0.6f, false, 0.8f);
  mono("Income", Income, 0.6f, false, 0.6f);
  mono("Expense", Expense, 0.6f, false, 0.55f);
  mono("CoinGain", CoinGain, 0.6f, false, 0.65f);
  mono("CoinSpend", CoinSpend, 0.6f, false, 0.55f);
  mono("ComboChime", ComboChime, 0.65f, false, 0.9f);
  mono("RightPlacement", RightPlacement, 0.6f, false, 0.45f);
  mono("WrongPlacement", WrongPlacement, 0.6f, false, 0.5f);
  mono("Blade", Blade, 0.65f, false, 0.65f);
  mono("MachineRunning", MachineRunning, 0.6f, true, 2.f);
  stereo("MenuMusic", MenuMusic, 0.6f, true, 24.f);
}

}  // namespace game
