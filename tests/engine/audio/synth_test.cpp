#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Synth, KnowsEverySoundTheGameNames) {
  for (const char* name : {"PlasticPick",
                           "MetalPick",
                           "PaperPick",
                           "WoodPick",
                           "TrashBagCreate",
                           "PickupItem",
                           "ThrowItem",
                           "Truck",
                           "TruckDoor",
                           "ProductionSound",
                           "SellingSound",
                           "Ambience",
                           "SortingMachineStart",
                           "SortingMachineRunning",
                           "CompleteObjective",
                           "PanelSFX",
                           "ButtonTap",
                           "CompleteCleaning",
                           "ShowObjective",
                           "Income",
                           "Expense",
                           "CoinGain",
                           "CoinSpend",
                           "ComboChime",
                           "RightPlacement",
                           "WrongPlacement",
                           "Blade",
                           "MachineRunning",
                           "MenuMusic"}) {
    EXPECT_TRUE(Synth::Knows(name)) << name;
  }
}

TEST(Synth, EverySoundIsAudibleFiniteAndBelowFullScale) {
  for (const std::string& name : Synth::SoundNames()) {
    auto clip = SoundBank::Get(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->SampleRate(), Synth::kSampleRate);
    auto stats = clip->ComputeStats();
    EXPECT_GT(stats.rms, 0.01f) << name;
    EXPECT_LT(stats.peak, 0.9f) << name;
    EXPECT_GT(stats.peak, 0.2f) << name;
    EXPECT_TRUE(std::isfinite(stats.rms)) << name;
  }
  auto music = SoundBank::Get("MenuMusic");
  EXPECT_EQ(music->Channels(), 2);
  EXPECT_GE(music->Length(), 16.f);
  EXPECT_LE(music->Length(), 30.f);
}

TEST(Synth, GenerationIsDeterministic) {
  auto a = Synth::Generate("PaperPick"), b = Synth::Generate("PaperPick");
  ASSERT_EQ(a->Frames(), b->Frames());
  for (size_t i = 0; i < a->Frames(); ++i) ASSERT_EQ(a->Sample(i, 0), b->Sample(i, 0)) << i;
}

TEST(Synth, LoopsMeetSmoothlyAtTheSeam) {
  // The jump from the last sample back to the first is no bigger than the steps inside.
  for (const std::string& name : Synth::SoundNames()) {
    if (!Synth::IsLoop(name)) continue;
    auto clip = SoundBank::Get(name);
    float maxStep = 0.f;
    for (size_t i = 1; i < clip->Frames(); ++i)
      maxStep = std::max(maxStep, std::fabs(clip->Sample(i, 0) - clip->Sample(i - 1, 0)));
    EXPECT_LE(std::fabs(clip->Sample(0, 0) - clip->Sample(clip->Frames() - 1, 0)), maxStep) << name;
  }
}

TEST(SoundBank, CachesClipsAndWarnsOnceAboutUnknownNames) {
  EXPECT_EQ(SoundBank::Get("ButtonTap").get(), SoundBank::Get("ButtonTap").get());
  LogCapture log;
  EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
  EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
  EXPECT_EQ(log.Count("SoundBank: no sound named 'NoSuchSound'"), 1);
}

TEST(AudioClip, RefusesUnsupportedLayouts) {
  LogCapture log;
  EXPECT_EQ(AudioClip::FromFloat("a", 3, 48000, std::vector<float>(3)), nullptr);
  EXPECT_EQ(AudioClip::FromFloat("b", 1, 22050, std::vector<float>(3)), nullptr);
  EXPECT_EQ(AudioClip::FromInt16("c", 2, 44100, std::vector<int16_t>(3)), nullptr);
  auto ok = AudioClip::FromInt16("d", 2, 44100, {16384, -32768, 0, 32767});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->Frames(), 2u);
  EXPECT_FLOAT_EQ(ok->Sample(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(ok->Sample(0, 1), -1.f);
  auto nan = AudioClip::FromFloat("e", 1, 48000, {std::nanf(""), 0.5f});
  EXPECT_EQ(nan->Sample(0, 0), 0.f);
}

TEST(WavWriter, WritesA16BitPcmFile) {
  auto clip = AudioClip::FromFloat("w", 2, 44100, {0.f, 0.5f, -0.5f, 1.5f});
  const std::string path = (std::filesystem::temp_directory_path() / ("sortyard_wav_test_" + std::to_string(::getpid()) + ".wav")).string();
  ASSERT_TRUE(WriteWav16(*clip, path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  ASSERT_EQ(b.size(), 44u + 8u);
  auto u16 = [&](size_t at) { return static_cast<int>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16);
  };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 44u);
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 2);  // channels
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(u32(40), 8u);
  EXPECT_EQ(static_cast<int16_t>(u16(46)), 16384);   // 0.5
  EXPECT_EQ(static_cast<int16_t>(u16(48)), -16384);  // -0.5
  EXPECT_EQ(static_cast<int16_t>(u16(50)), 32767);   // 1.5 is clamped, not wrapped
}

TEST(WavWriter, ReportsAnUnwritablePath) {
  auto clip = AudioClip::FromFloat("w", 1, 48000, {0.f});
  std::string err;
  EXPECT_FALSE(WriteWav16(*clip, "/nonexistent-dir/x.wav", &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace engine
