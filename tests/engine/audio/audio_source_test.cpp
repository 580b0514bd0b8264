/*
 * Tests AudioSource as game code uses it, on an engine without an audio device, where each step
 * moves the voices on by one frame of 1/60 s. Play, Pause, Stop and one-shots act on the source,
 * and the results are read from the source itself or from the voices of the engine's AudioSystem.
 * Step counts therefore stand for exact clip times, such as 6 steps for 0.1 s. Later tests build
 * their own engine to cover play on awake, volume and spatial gains.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"

namespace engine {
namespace {

// A clip of exactly `seconds` (frames at 60 fps divide it evenly in these tests).
std::shared_ptr<const AudioClip> Clip(float seconds, float value = 0.5f) {
  // The product is cut to whole frames: 0.25 s gives 12000.
  return AudioClip::FromFloat("test", 1, 48000,
                              std::vector<float>(static_cast<size_t>(seconds * 48000.f), value));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    e.Scenes().Register("S", [this](Scene& s) {
      source = s.CreateObject("Speaker")->AddComponent<AudioSource>();
      // Off so that each test decides when playback starts; the play-on-awake test leaves it at
      // its default.
      source->playOnAwake = false;
      source->clip = Clip(0.5f);
    });
    e.Scenes().Load("S");
    e.Step(1);
  }
  VoiceMixer& Voices() { return AudioSystem::Of(e).Voices(); }
  Engine e;
  // Filled in by the scene builder during Load and owned by the scene, so it must not be used once
  // the object is destroyed.
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayPauseResumeStop) {
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());  // at once, not at frame end
  e.Step(6);
  EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);

  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  e.Step(30);
  EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);  // a paused voice does not advance

  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  // 6 steps before the pause and 6 after make 0.2 s; the 30 in between add nothing.
  e.Step(6);
  EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);

  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Voices().ActiveVoiceCount(), 0u);
  source->UnPause();  // nothing to resume
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, IsPlayingEndsWhenTheClipEndsHeadless) {
  source->Play();
  e.Step(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(source->IsPlaying());
  e.Step(1);  // exactly 0.5 s of audio mixed
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Voices().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartAndLoopsKeepGoing) {
  source->loop = true;
  source->Play();
  e.Step(20);
  // 20 steps are 1/3 s, still inside the first pass of the 0.5 s clip, so the 0 after the second
  // Play comes from a restart and not from the loop.
  EXPECT_NEAR(source->Time(), 1.f / 3.f, 1e-3f);
  source->Play();
  EXPECT_EQ(source->Time(), 0.f);
  EXPECT_EQ(Voices().ActiveVoiceCount(), 1u);  // replaced, not layered
  e.Step(120);                                 // 2 s: four times through
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_LT(source->Time(), 0.5f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
  auto shot = Clip(0.25f);
  source->PlayOneShot(shot);
  e.Step(6);
  source->PlayOneShot(shot, 0.5f);
  source->PlayOneShot(shot);
  EXPECT_EQ(Voices().ActiveVoiceCount(), 3u);
  EXPECT_TRUE(source->IsPlaying());
  // 6 + 9 = 15 steps make 0.25 s for the first shot. The other two have run 9 steps, 0.15 s, and
  // have 0.1 s left.
  e.Step(9);  // the first has run 0.25 s
  EXPECT_EQ(Voices().ActiveVoiceCount(), 2u);
  EXPECT_TRUE(source->IsPlaying());
  source->Pause();
  // Far longer than the 0.1 s remaining, so the two voices survive only because they are paused.
  e.Step(60);
  EXPECT_EQ(Voices().ActiveVoiceCount(), 2u);  // paused with the source
  source->UnPause();
  // These 6 steps are the last 0.1 s of both shots.
  e.Step(6);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Voices().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, AOneShotDuringAPausePlaysWhileTheMainClipWaits) {
  source->Play();
  e.Step(6);
  source->Pause();
  // A pause holds the voices that exist when it is called; a one-shot started later runs, here for
  // 6 steps.
  source->PlayOneShot(Clip(0.1f));
  EXPECT_TRUE(source->IsPlaying());
  e.Step(6);
  EXPECT_FALSE(source->IsPlaying());  // the one-shot ended; the main clip is still paused
  EXPECT_NEAR(source->Time(), 0.1f, 1e-3f);
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopEndsOneShotsToo) {
  source->Play();
  // Twice as long as the main clip, and no step follows, so the voice count can only reach 0
  // through Stop.
  source->PlayOneShot(Clip(1.f));
  source->Stop();
  EXPECT_EQ(Voices().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceDoesNotPlay) {
  LogCapture log;
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.ContainsSubstring("cannot play while disabled"));
  EXPECT_EQ(Voices().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsVoices) {
  // Looping rules out the voice ending by itself, so the count drops only because the object is
  // gone.
  source->loop = true;
  source->Play();
  Destroy(&source->Owner());
  e.Step(1);
  EXPECT_EQ(Voices().ActiveVoiceCount(), 0u);
}

TEST(AudioSourcePlayOnAwake, PlaysWhenEnabledOrAtStartWhenTheClipCameLate) {
  Engine e;
  AudioSource* built = nullptr;
  e.Scenes().Register("S", [&](Scene& s) {
    built = s.CreateObject("Music")->AddComponent<AudioSource>();
    built->clip = Clip(1.f);
  });
  e.Scenes().Load("S");
  // Checked before any step: playback has already begun when Load returns.
  EXPECT_TRUE(built->IsPlaying());

  // Added at run time: OnEnable runs inside AddComponent, before the clip is assigned.
  AudioSource* late = e.Scenes().Active().CreateObject("Late")->AddComponent<AudioSource>();
  late->clip = Clip(1.f);
  EXPECT_FALSE(late->IsPlaying());
  // The first step is the second chance to play on awake, for a clip that was missing when the
  // component was enabled.
  e.Step(1);
  EXPECT_TRUE(late->IsPlaying());
}

TEST(AudioSourceVolume, VolumeMuteAndGroupReachTheMix) {
  Engine e;
  AudioSource* src = nullptr;
  e.Scenes().Register("S", [&](Scene& s) {
    src = s.CreateObject("Speaker")->AddComponent<AudioSource>();
    src->clip = Clip(2.f, 0.5f);
    src->volume = 0.5f;
  });
  e.Scenes().Load("S");
  AudioSystem& audio = AudioSystem::Of(e);
  src->outputAudioMixerGroup = audio.Mixer().Music();
  e.Step(3);
  // Samples of 0.5 at volume 0.5 give 0.25; lowering the music group by 6.0206 dB below halves
  // that to 0.125.
  EXPECT_NEAR(audio.Voices().LastPeak(), 0.25f, 1e-3f);
  audio.Mixer().SetFloat("MusicVolume", -6.0206f);
  // A new gain is ramped in over the first block, so the peak is read after a second step, when
  // the old level has gone.
  e.Step(2);
  EXPECT_NEAR(audio.Voices().LastPeak(), 0.125f, 1e-3f);
  audio.Mixer().SetFloat("SFXVolume", -80.f);  // another branch of the tree: no effect
  e.Step(2);
  EXPECT_NEAR(audio.Voices().LastPeak(), 0.125f, 1e-3f);
  src->mute = true;
  e.Step(2);
  EXPECT_EQ(audio.Voices().LastPeak(), 0.f);
  EXPECT_TRUE(src->IsPlaying());  // muted still plays
}

TEST(AudioSourceSpatial, FartherIsQuieterAndSidesPan) {
  Engine e;
  AudioSystem& audio = AudioSystem::Of(e);
  // The listener sits at the origin and the second vector points to its right, so a source at +x
  // is heard in r.
  audio.SetListener(Vec3(0.f), Vec3(1.f, 0.f, 0.f));
  float l = 0, r = 0;
  audio.SpatialGains(Vec3(0, 0, -1), 1.f, 1.f, 500.f, l, r);
  EXPECT_NEAR(l, 1.f, 1e-4f);
  EXPECT_NEAR(r, 1.f, 1e-4f);
  // With a minimum distance of 1 the gain is 1 / distance: 1 at distance 1, and 0.25 here at 4.
  audio.SpatialGains(Vec3(0, 0, -4), 1.f, 1.f, 500.f, l, r);
  EXPECT_NEAR(l, 0.25f, 1e-4f);
  audio.SpatialGains(Vec3(10, 0, 0), 1.f, 1.f, 500.f, l, r);
  EXPECT_NEAR(l, 0.f, 1e-4f);
  // Distance alone would give 1 / 10, so a value above 0.1 means panning also raises the side
  // facing the source.
  EXPECT_GT(r, 0.1f);
  audio.SpatialGains(Vec3(10, 0, 0), 0.f, 1.f, 500.f, l, r);  // 2D ignores position
  EXPECT_EQ(l, 1.f);
  EXPECT_EQ(r, 1.f);
}

}  // namespace
}  // namespace engine
