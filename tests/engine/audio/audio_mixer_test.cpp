/*
 * Covers the two halves of mixing: AudioMixer, which turns decibel settings on a tree of groups
 * into linear gains, and VoiceMixer, which plays clips as voices and applies those gains. They
 * meet in a plain list of gains ordered by group index, which the caller computes and passes to
 * SetGroupGains before rendering. The clips hold one constant value, so an expected level is just
 * that value times the gains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/voice_mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

TEST(AudioMixerDb, MapsDecibelsToLinearGain) {
  struct Case {
    float db, linear;
  };
  // The gain is 10^(dB / 20), so -20 dB gives 0.1. At -80 dB and below it is exactly 0 rather than
  // 0.0001, and it stops at 10, the gain of 20 dB, so 60 dB gives 10 as well.
  const Case cases[] = {{0.f, 1.f},   {-6.0206f, 0.5f}, {-20.f, 0.1f},  {-40.f, 0.01f}, {-79.9f, 1.0116e-4f},
                        {-80.f, 0.f}, {-200.f, 0.f},    {6.0206f, 2.f}, {20.f, 10.f},   {60.f, 10.f}};
  for (const Case& c : cases) {
    // The tolerance is 0.1 % of the expected gain, plus a tiny constant so that the rows expecting
    // 0 have some room too.
    EXPECT_NEAR(AudioMixer::DbToLinear(c.db), c.linear, c.linear * 1e-3f + 1e-7f) << c.db << " dB";
  }
  EXPECT_EQ(AudioMixer::DbToLinear(std::numeric_limits<float>::quiet_NaN()), 0.f);
  EXPECT_EQ(AudioMixer::DbToLinear(-std::numeric_limits<float>::infinity()), 0.f);
}

TEST(AudioMixerDb, MapsLinearGainToDecibels) {
  EXPECT_NEAR(AudioMixer::LinearToDb(1.f), 0.f, 1e-5f);
  EXPECT_NEAR(AudioMixer::LinearToDb(0.5f), -6.0206f, 1e-3f);
  EXPECT_EQ(AudioMixer::LinearToDb(0.f), -80.f);
  // A gain of 1e-6 would be -120 dB, so it is raised to the -80 dB floor.
  EXPECT_EQ(AudioMixer::LinearToDb(1e-6f), -80.f);
  EXPECT_EQ(AudioMixer::LinearToDb(-1.f), -80.f);
  EXPECT_EQ(AudioMixer::LinearToDb(std::numeric_limits<float>::quiet_NaN()), -80.f);
  // The sweep keeps to -79 to 20 dB, where neither limit cuts in; outside it the round trip could
  // not return the same value.
  for (float db = -79.f; db <= 20.f; db += 3.f) {
    EXPECT_NEAR(AudioMixer::LinearToDb(AudioMixer::DbToLinear(db)), db, 1e-3f);
  }
}

TEST(AudioMixer, ExposesTheThreeVolumesOverAGroupTree) {
  AudioMixer m;
  EXPECT_EQ(m.Music()->Parent(), m.Master());
  EXPECT_EQ(m.Effects()->Parent(), m.Master());
  for (const char* name : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
    // Starts away from 0 so that the 0 checked below must have been written by GetFloat.
    float db = 1.f;
    ASSERT_TRUE(m.GetFloat(name, db)) << name;
    EXPECT_EQ(db, 0.f);
  }
  ASSERT_TRUE(m.SetFloat("MusicVolume", -6.0206f));
  ASSERT_TRUE(m.SetFloat("MasterVolume", -6.0206f));
  // Gains multiply up the tree: music is 0.5 * 0.5 = 0.25, while effects pass only through the
  // master and get 0.5.
  EXPECT_NEAR(m.EffectiveGain(m.Music()), 0.25f, 1e-4f);
  EXPECT_NEAR(m.EffectiveGain(m.Effects()), 0.5f, 1e-4f);
  ASSERT_TRUE(m.SetFloat("MasterVolume", -80.f));
  EXPECT_EQ(m.EffectiveGain(m.Effects()), 0.f);
}

TEST(AudioMixer, RefusesUnknownNamesAndNaNAndClampsTheRange) {
  LogCapture log;
  AudioMixer m;
  EXPECT_FALSE(m.SetFloat("Volume", -3.f));
  EXPECT_TRUE(log.ContainsSubstring("no exposed parameter 'Volume'"));
  float db = 0.f;
  EXPECT_FALSE(m.GetFloat("Volume", db));

  ASSERT_TRUE(m.SetFloat("SFXVolume", -12.f));
  EXPECT_FALSE(m.SetFloat("SFXVolume", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(m.GetFloat("SFXVolume", db));
  EXPECT_EQ(db, -12.f);  // unchanged

  m.SetFloat("SFXVolume", -1000.f);
  m.GetFloat("SFXVolume", db);
  EXPECT_EQ(db, -80.f);
  // Infinity is ordered, so it can be clamped to the top of the range; NaN is not, so it is
  // refused and the old value stays.
  m.SetFloat("SFXVolume", std::numeric_limits<float>::infinity());
  m.GetFloat("SFXVolume", db);
  EXPECT_EQ(db, 20.f);
  EXPECT_FALSE(m.ExposeParameter("SFXVolume", m.Master()));  // names are unique
}

TEST(VoiceMixer, GroupGainScalesTheRenderedOutput) {
  // 4800 frames outlast the three calls of renderWith, which use 2 * 256 frames each, 1536 in all.
  std::vector<float> samples(4800, 0.5f);
  auto clip = AudioClip::FromFloat("dc", 1, 48000, samples);
  AudioMixer groups;
  VoiceMixer mixer(48000);
  VoiceMixer::Params p;
  p.group = groups.Music()->Index();
  mixer.Start(clip, p);
  std::vector<float> out(2 * 256);

  auto renderWith = [&](float musicDb) {
    groups.SetFloat("MusicVolume", musicDb);
    std::vector<float> gains;
    // The position in this list must match the group's index, because the voice was started with
    // p.group set to that index.
    for (auto& g : groups.Groups()) gains.push_back(groups.EffectiveGain(g.get()));
    mixer.SetGroupGains(gains);
    mixer.Render(out.data(), 256);  // the first block ramps to the new gain
    mixer.Render(out.data(), 256);
    // The output interleaves left and right, so index 10 is the left sample of frame 5; with a
    // constant clip any frame would do.
    return out[10];
  };
  EXPECT_NEAR(renderWith(0.f), 0.5f, 1e-4f);
  EXPECT_NEAR(renderWith(-6.0206f), 0.25f, 1e-4f);
  EXPECT_EQ(renderWith(-80.f), 0.f);
}

TEST(VoiceMixer, PitchResamplesAndNonLoopingVoicesEnd) {
  std::vector<float> samples(1000, 0.25f);
  auto clip = AudioClip::FromFloat("short", 1, 48000, samples);
  VoiceMixer mixer(48000);
  VoiceMixer::Params p;
  p.pitch = 2.f;
  auto id = mixer.Start(clip, p);
  // At pitch 2, 499 output frames use 998 of the 1000 clip frames, so the voice is still active.
  // Two more need 4 frames where 2 are left, and it ends.
  std::vector<float> out(2 * 499);
  mixer.Render(out.data(), 499);
  EXPECT_TRUE(mixer.IsActive(id));
  EXPECT_NEAR(mixer.Position(id), 998.0 / 48000.0, 1e-6);
  mixer.Render(out.data(), 2);
  EXPECT_FALSE(mixer.IsActive(id));
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

// Advancing without a device moves and ends voices where mixing would, and never makes a
// deferred clip's samples; a meter that asks still gets the block's peak.
TEST(VoiceMixer, AdvancingWithoutMixingKeepsTimeAndMakesNothing) {
  // Counts the calls of the factory below, and so shows whether anything asked for the samples.
  int made = 0;
  auto deferred = AudioClip::Deferred("later", 1, 48000, 1000, [&made] {
    ++made;
    return AudioClip::FromFloat("later", 1, 48000, std::vector<float>(1000, 0.5f));
  });
  ASSERT_TRUE(deferred);
  struct Case {
    float pitch;
    bool loop;
    size_t frames;  // advanced in blocks of 250
    bool active;
    double position;  // seconds of clip time
  };
  // The clip position is frames * pitch: 1750 at 0.5 is 875. The looping row wraps, 1250 - 1000 =
  // 250. Voices that reach frame 1000 without looping have ended and report position 0.
  const Case cases[] = {{1.f, false, 750, true, 750.0 / 48000.0},
                        {1.f, false, 1000, false, 0.0},
                        {2.f, false, 500, false, 0.0},
                        {0.5f, false, 1750, true, 875.0 / 48000.0},
                        {1.f, true, 1250, true, 250.0 / 48000.0}};
  for (const Case& c : cases) {
    VoiceMixer mixer(48000);
    VoiceMixer::Params p;
    p.pitch = c.pitch;
    p.loop = c.loop;
    auto id = mixer.Start(deferred, p);
    // Frame counts in the table must be multiples of 250, or this loop would advance too far.
    for (size_t f = 0; f < c.frames; f += 250) mixer.Advance(250);
    EXPECT_EQ(mixer.IsActive(id), c.active) << c.pitch << " " << c.frames;
    EXPECT_NEAR(mixer.Position(id), c.position, 1e-9) << c.pitch << " " << c.frames;
  }
  EXPECT_EQ(made, 0);
  VoiceMixer mixer(48000);
  VoiceMixer::Params half;
  half.gainL = half.gainR = 0.5f;
  mixer.Start(deferred, half);
  mixer.Advance(100);
  // Samples of 0.5 at a gain of 0.5 peak at 0.25, which can only be known by making the clip,
  // hence the one factory call.
  EXPECT_NEAR(mixer.LastPeak(), 0.25f, 1e-4f);
  EXPECT_EQ(made, 1);
}

TEST(VoiceMixer, StealsTheOldestOneShotWhenFull) {
  auto clip = AudioClip::FromFloat("x", 1, 48000, std::vector<float>(480, 0.1f));
  VoiceMixer mixer;
  VoiceMixer::Params looping;
  looping.loop = true;
  auto music = mixer.Start(clip, looping);
  auto first = mixer.Start(clip, {});
  // Begins at 2 because music and first already hold two voices; the loop takes the rest, so the
  // next Start has to steal. music is older than first but is spared because it loops.
  for (size_t i = 2; i < VoiceMixer::kMaxVoices; ++i) mixer.Start(clip, {});
  auto extra = mixer.Start(clip, {});
  EXPECT_EQ(mixer.ActiveVoiceCount(), VoiceMixer::kMaxVoices);
  EXPECT_TRUE(mixer.IsActive(music));
  EXPECT_FALSE(mixer.IsActive(first));
  EXPECT_TRUE(mixer.IsActive(extra));
}

}  // namespace
}  // namespace engine
