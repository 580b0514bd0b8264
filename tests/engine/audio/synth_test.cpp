/*
 * Follows generated sound from recipe to file: recipes are registered by name with Synth, rendered
 * into AudioClips, cached by SoundBank and written out as WAV. The registry is shared by the whole
 * process, so each test that needs the recipes registers them first and does not depend on another
 * having run. The last tests use AudioClip and the WAV writer alone, checking accepted layouts and
 * the bytes of a small file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// Test recipes: a decaying tone, the same noise burst under two names, a stereo loop.
synth::Mono Ping(synth::Rng&) {
  synth::Mono m(synth::Samples(0.2f));
  synth::Mode(m, 0.f, 880.f, 1.f, 0.05f);
  return m;
}
// Takes its randomness from the generator passed in, so one seed gives one burst; two names can
// then share this recipe and still sound different.
synth::Mono Burst(synth::Rng& rng) {
  synth::Mono m = synth::WhiteNoise(rng, synth::Samples(0.1f));
  synth::Envelope(m, 0.01f, 0.05f);
  return m;
}
synth::Stereo Hum(synth::Rng& rng) {
  // The extra 0.1 s gives LoopCrossfade material from beyond the loop point to blend with. 1.1 s
  // go in and 1 s comes out.
  const float loop = 1.f, tail = 0.1f;
  synth::Stereo s;
  // Both channels draw from the same generator in turn, left first, so they carry different noise;
  // swapping the order would change the sound.
  for (synth::Mono* ch : {&s.l, &s.r}) {
    *ch = synth::BrownNoise(rng, synth::Samples(loop + tail));
    synth::Filter(*ch, synth::Biquad(synth::Biquad::LowPass, 200.f, 0.7f));
    *ch = synth::LoopCrossfade(*ch, synth::Samples(loop));
  }
  return s;
}

// Can be called repeatedly: registering a name again leaves one entry, which the count of 1 per
// name relies on.
void RegisterTestSounds() {
  Synth::Register("TestPing", {.mono = Ping, .stereo = nullptr, .peak = 0.5f, .loop = false});
  Synth::Register("TestBurstA", {.mono = Burst, .stereo = nullptr, .peak = 0.6f, .loop = false});
  Synth::Register("TestBurstB", {.mono = Burst, .stereo = nullptr, .peak = 0.6f, .loop = false});
  Synth::Register("TestHum", {.mono = nullptr, .stereo = Hum, .peak = 0.4f, .loop = true});
}

TEST(Synth, MakesWhatIsRegisteredAndNothingElse) {
  RegisterTestSounds();
  EXPECT_TRUE(Synth::Knows("TestPing"));
  EXPECT_FALSE(Synth::Knows("NoSuchSound"));
  EXPECT_EQ(Synth::Generate("NoSuchSound"), nullptr);
  EXPECT_FALSE(Synth::IsLoop("TestPing"));
  EXPECT_TRUE(Synth::IsLoop("TestHum"));
  const std::vector<std::string> names = Synth::SoundNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"TestBurstA", "TestBurstB", "TestHum", "TestPing"})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  // A recipe must render exactly one way; anything else is refused, with a warning.
  LogCapture log;
  // Refused recipes must stay out of the registry for another reason too: the export test expects
  // exactly four files, whichever tests ran before it.
  Synth::Register("TestEmpty", {});
  Synth::Register("TestBoth", {.mono = Ping, .stereo = Hum, .peak = 0.5f, .loop = false});
  EXPECT_FALSE(Synth::Knows("TestEmpty"));
  EXPECT_FALSE(Synth::Knows("TestBoth"));
  EXPECT_EQ(log.Count("Synth: refused the recipe 'TestEmpty': it needs one mono or one stereo render"), 1);
  EXPECT_EQ(log.Count("Synth: refused the recipe 'TestBoth': it needs one mono or one stereo render"), 1);
}

TEST(Synth, NormalisesToTheRecipesPeakAndFadesOnlyOneShots) {
  RegisterTestSounds();
  auto ping = Synth::Generate("TestPing");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->Channels(), 1);
  EXPECT_EQ(ping->SampleRate(), Synth::kSampleRate);
  EXPECT_EQ(ping->Frames(), synth::Samples(0.2f));
  // The margin of 1 / 32768 is one step of a 16-bit sample.
  EXPECT_NEAR(ping->ComputeStats().peak, 0.5f, 1.f / 32768.f);
  // A one-shot starts and ends at exactly 0, since a jump at either end would be heard as a click.
  EXPECT_EQ(ping->Sample(0, 0), 0.f);
  EXPECT_EQ(ping->Sample(ping->Frames() - 1, 0), 0.f);
  auto hum = Synth::Generate("TestHum");
  ASSERT_TRUE(hum);
  EXPECT_EQ(hum->Channels(), 2);
  // The 0.1 s tail is no longer part of the clip.
  EXPECT_EQ(hum->Frames(), synth::Samples(1.f));
  EXPECT_NEAR(hum->ComputeStats().peak, 0.4f, 1.f / 32768.f);
  EXPECT_NE(hum->Sample(0, 0), 0.f);  // a loop's ends are left alone
}

TEST(Synth, NoiseIsSeededByTheSoundsName) {
  RegisterTestSounds();
  // A and B have the same recipe and settings and differ only in name. The two clips of A must
  // match sample for sample, while B needs just one different sample.
  auto a1 = Synth::Generate("TestBurstA"), a2 = Synth::Generate("TestBurstA"),
       b = Synth::Generate("TestBurstB");
  ASSERT_TRUE(a1 && a2 && b);
  ASSERT_EQ(a1->Frames(), b->Frames());
  bool differs = false;
  for (size_t i = 0; i < a1->Frames(); ++i) {
    ASSERT_EQ(a1->Sample(i, 0), a2->Sample(i, 0)) << i;
    differs = differs || a1->Sample(i, 0) != b->Sample(i, 0);
  }
  EXPECT_TRUE(differs);
}

TEST(SoundBank, CachesRegisteredClipsAndWarnsOnceAboutUnknownNames) {
  RegisterTestSounds();
  auto ping = SoundBank::Get("TestPing");
  ASSERT_TRUE(ping);
  // Compares addresses, not contents: the second Get must return the very same clip.
  EXPECT_EQ(ping.get(), SoundBank::Get("TestPing").get());
  LogCapture log;
  EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
  EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
  EXPECT_EQ(log.Count("SoundBank: no sound named 'NoSuchSound'"), 1);
}

TEST(WavWriter, ExportsEveryRegisteredSound) {
  RegisterTestSounds();
  // The process id keeps test runs on the same machine out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("sortyard_export_test_" + std::to_string(::getpid()));
  EXPECT_EQ(ExportAllSounds(dir.string()), 0);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    written.push_back(entry.path().filename());
  // directory_iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(written.begin(), written.end());
  // Removed ahead of the check so that nothing stays behind if the names are wrong.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(written,
            (std::vector<std::string>{"TestBurstA.wav", "TestBurstB.wav", "TestHum.wav", "TestPing.wav"}));
}

TEST(AudioClip, RefusesUnsupportedLayouts) {
  LogCapture log;
  // One fault per line: three channels, then a 22050 Hz rate, then three samples that do not
  // divide into stereo frames.
  EXPECT_EQ(AudioClip::FromFloat("a", 3, 48000, std::vector<float>(3)), nullptr);
  EXPECT_EQ(AudioClip::FromFloat("b", 1, 22050, std::vector<float>(3)), nullptr);
  EXPECT_EQ(AudioClip::FromInt16("c", 2, 44100, std::vector<int16_t>(3)), nullptr);
  // Four interleaved samples make two stereo frames. Values are divided by 32768, so 16384 becomes
  // 0.5 and -32768 exactly -1.
  auto ok = AudioClip::FromInt16("d", 2, 44100, {16384, -32768, 0, 32767});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->Frames(), 2u);
  EXPECT_FLOAT_EQ(ok->Sample(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(ok->Sample(0, 1), -1.f);
  // A NaN sample is replaced by silence and the clip is still accepted.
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
  // Two stereo frames of 2 bytes per sample take 8 bytes after the 44-byte header. An ASSERT,
  // because the reads below index up to byte 51.
  ASSERT_EQ(b.size(), 44u + 8u);
  // WAV fields are little-endian; putting them together byte by byte works whatever the machine's
  // own order.
  auto u16 = [&](size_t at) { return static_cast<int>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16);
  };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes of the file: 52 - 8 = 44.
  EXPECT_EQ(u32(4), 44u);
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 2);  // channels
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(u32(40), 8u);
  // Samples start at byte 44, 2 bytes each, so the second is at 46. The cast brings back the sign
  // that u16 drops.
  EXPECT_EQ(static_cast<int16_t>(u16(46)), 16384);   // 0.5
  EXPECT_EQ(static_cast<int16_t>(u16(48)), -16384);  // -0.5
  EXPECT_EQ(static_cast<int16_t>(u16(50)), 32767);   // 1.5 is clamped, not wrapped
}

TEST(WavWriter, ReportsAnUnwritablePath) {
  auto clip = AudioClip::FromFloat("w", 1, 48000, {0.f});
  std::string err;
  // The directory does not exist, so opening the file fails; the caller gets false and a reason in
  // err.
  EXPECT_FALSE(WriteWav16(*clip, "/nonexistent-dir/x.wav", &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace engine
