/*
 * Builds an AudioManager in a small scene and checks how volumes, names, delays and repeated names
 * reach its audio sources. The manager tests load a scene through MakeManager, step the world when
 * they need live sources, and then look a source up with GetSound or in the sounds list. The
 * manager is reached through a static instance, which outlives a single world, so the fixture
 * clears it on both sides of every test. Sound errors, distance fading and the name table are
 * checked without any manager.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"
#include "game/presentation/audio_manager.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioManager::instance.Reset();
    // Called for its effect alone, before MakeManager asks for AudioSystem::Current().
    AudioSystem::Of(world.Engine());
  }
  void TearDown() override { AudioManager::instance.Reset(); }
  AudioManager* MakeManager(Scene& s, std::vector<Sound> sounds) {
    auto* m = s.CreateObject("Audio")->AddComponent<AudioManager>();
    m->AudioMixer = &AudioSystem::Current().Mixer();
    m->sounds = std::move(sounds);
    return m;
  }
  // The clip is looked up by the text of the enum value, so the name and the clip cannot drift
  // apart in a test.
  static Sound S(SoundName n, bool loop = false) {
    Sound s;
    s.name = n;
    s.clip = SoundBank::Get(ToString(n));
    s.loop = loop;
    return s;
  }
  TestWorld world;
};

TEST_F(AudioManagerTest, VolumeMapsLinearlyToDecibels) {
  struct Case {
    // The expected values follow 80 * v - 80 with v held to 0..1: 0.25 gives 20 - 80 = -60, while
    // 1.5 counts as 1 and gives 0, and -0.2 counts as 0 and gives -80.
    float v, db;
  } cases[] = {{0.f, -80.f}, {1.f, 0.f}, {0.25f, -60.f}, {0.5f, -40.f}, {1.5f, 0.f}, {-0.2f, -80.f}};
  AudioManager* m = nullptr;
  world.Load([&](Scene& s) { m = MakeManager(s, {}); });
  ASSERT_TRUE(m->AudioMixer->FindGroup("Music"));
  for (auto& c : cases) {
    EXPECT_FLOAT_EQ(AudioManager::VolumeToDecibels(c.v), c.db) << c.v;
    m->SetMusicVolume(c.v);
    // Starts at a value that no case expects, so a read that wrote nothing could not pass the
    // comparison.
    float db = 1.f;
    ASSERT_TRUE(m->AudioMixer->GetFloat(m->musicGroupVolumeName, db));
    EXPECT_FLOAT_EQ(db, c.db);
  }
  // A volume change without a mixer has to end in a logged error.
  m->AudioMixer = nullptr;
  m->SetSFXVolume(1.f);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "Audio Mixer is null"));
}

TEST_F(AudioManagerTest, PlaysByNameAfterTheDelayAndIgnoresNoneAndUnknownText) {
  AudioManager* m = nullptr;
  world.Load([&](Scene& s) { m = MakeManager(s, {S(SoundName::Truck), S(SoundName::ButtonTap)}); });
  world.Step(1);
  AudioSource* truck = m->GetSound(SoundName::Truck)->source.Get();
  ASSERT_NE(truck, nullptr);
  m->Play(SoundName::Truck, 0.5f);
  // 0.4 s is still short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s and past it.
  world.RunFor(0.4f);
  EXPECT_FALSE(truck->IsPlaying());
  world.RunFor(0.2f);
  EXPECT_TRUE(truck->IsPlaying());
  m->Stop("Truck");
  world.Step(1);
  EXPECT_FALSE(truck->IsPlaying());

  AudioSource* tap = m->GetSound(SoundName::ButtonTap)->source.Get();
  // "buttontap" differs from the real name only in case, so it must count as unknown text like the
  // others.
  for (const char* text : {"None", "buttontap", "Nonsense", ""}) m->Play(std::string(text));
  m->Play(SoundName::None);
  world.Step(2);
  EXPECT_FALSE(tap->IsPlaying());
  m->Play(std::string("ButtonTap"));
  world.Step(1);
  EXPECT_TRUE(tap->IsPlaying());
}

TEST_F(AudioManagerTest, OnlyTheFirstOfTwoSoundsWithOneNamePlays) {
  AudioManager* m = nullptr;
  // Both entries get a source of their own, but a lookup by name stops at the first, so the second
  // must stay silent.
  world.Load([&](Scene& s) { m = MakeManager(s, {S(SoundName::Income), S(SoundName::Income)}); });
  world.Step(1);
  m->Play(SoundName::Income);
  world.Step(1);
  EXPECT_TRUE(m->sounds[0].source->IsPlaying());
  EXPECT_FALSE(m->sounds[1].source->IsPlaying());
}

TEST_F(AudioManagerTest, PlayOnAwakeStartsAtSceneStartAndTheFirstManagerStaysInCharge) {
  // The second scene brings its own manager with a different sound, which makes it visible whose
  // list is in use after the load.
  world.Engine().Scenes().Register("Next", [this](Scene& s) { MakeManager(s, {S(SoundName::Expense)}); });
  AudioManager* first = nullptr;
  world.Load([&](Scene& s) {
    Sound amb = S(SoundName::Ambience, true);
    amb.playOnAwake = true;
    first = MakeManager(s, {amb});
  });
  world.Step(2);
  EXPECT_TRUE(first->GetSound(SoundName::Ambience)->source->IsPlaying());
  world.Engine().Scenes().Load("Next");
  world.Step(1);
  EXPECT_EQ(AudioManager::instance.Get(), first);
  // The newcomer's sounds are not merged into the surviving manager, so Expense stays unknown to
  // it.
  EXPECT_EQ(first->GetSound(SoundName::Expense), nullptr);
  EXPECT_EQ(world.Engine().Scenes().FindObjectsOfType<AudioManager>().size(), 1u);
}

TEST_F(AudioManagerTest, MissingSourceIsReported) {
  // This Sound never passes through a manager, so nothing has given it a source.
  Sound s = S(SoundName::PanelSFX);
  s.Play();
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "PanelSFX: Audio Source has not assigned"));
}

TEST_F(AudioManagerTest, DistanceFadesVolumeAndStopsBeyondRange) {
  SceneObject *listenerObj = nullptr, *emitter = nullptr;
  AudioSource* src = nullptr;
  DistanceBasedSound* dbs = nullptr;
  world.Load([&](Scene& s) {
    listenerObj = s.CreateObject("listener");
    emitter = s.CreateObject("machine");
    src = emitter->AddComponent<AudioSource>();
    src->clip = SoundBank::Get("SortingMachineRunning");
    src->loop = true;
    // Turned off so that any playing seen below is started by DistanceBasedSound and not by the
    // source itself.
    src->playOnAwake = false;
    dbs = emitter->AddComponent<DistanceBasedSound>();
    dbs->audioSource = src;
    dbs->listener = &listenerObj->node();
  });
  struct Case {
    float d, volume;
    bool playing;
  } cases[] = {{0.f, 1.f, true}, {10.f, 0.5f, true}, {19.f, 0.1f, true}, {25.f, 0.1f, false}};
  for (auto& c : cases) {
    listenerObj->node().SetPosition({c.d, 0, 0});
    world.Step(1);
    EXPECT_NEAR(src->volume, c.volume, 1e-4f) << c.d;
    EXPECT_EQ(src->IsPlaying(), c.playing) << c.d;
  }
}

TEST(SoundNameTest, NamesAndValuesRoundTrip) {
  // Pins the number of one name, so inserting or removing a name ahead of it shows up here.
  EXPECT_EQ(static_cast<int>(SoundName::Expense), 21);
  for (int i = 0; i < kSoundNameCount; ++i) {
    auto n = static_cast<SoundName>(i);
    EXPECT_EQ(ParseSoundName(ToString(n)), n);
  }
  EXPECT_FALSE(ParseSoundName("truck"));
}

}  // namespace
