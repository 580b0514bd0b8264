/*
 * Holds the synthesised sounds to their promises: known by name, audible yet below full scale,
 * repeatable, smooth when looped and as long as declared. Samples come either from the clip
 * SoundBank hands out or from a fresh Synth::Generate call. A bank clip knows its shape before it
 * is rendered, and reading samples makes it, so tests that walk samples exercise that step too.
 * The final test pins exact output by hash and so notices changes too small for the range checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

// The game's sound recipes, registered by the game's content as the app does at start.
namespace engine {
namespace {

// The names are spelled out instead of being read from SoundNames(), so a recipe that is dropped
// or renamed fails under the name listed here.
TEST(SoundRecipes, KnowsEverySoundTheGameNames) {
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

TEST(SoundRecipes, EverySoundIsAudibleFiniteAndBelowFullScale) {
  for (const std::string& name : Synth::SoundNames()) {
    auto clip = SoundBank::Get(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->SampleRate(), Synth::kSampleRate);
    auto stats = clip->ComputeStats();
    // The rms floor catches a clip that is nearly silent overall; the peak window of 0.2 to 0.9
    // catches one that is too faint or leaves no headroom.
    EXPECT_GT(stats.rms, 0.01f) << name;
    EXPECT_LT(stats.peak, 0.9f) << name;
    EXPECT_GT(stats.peak, 0.2f) << name;
    // Infinity would pass the rms floor above, so it is ruled out here; a NaN already fails that
    // comparison.
    EXPECT_TRUE(std::isfinite(stats.rms)) << name;
  }
  auto music = SoundBank::Get("MenuMusic");
  EXPECT_EQ(music->Channels(), 2);
  EXPECT_GE(music->Length(), 16.f);
  EXPECT_LE(music->Length(), 30.f);
}

TEST(SoundRecipes, GenerationIsDeterministic) {
  // Two direct renders, because the bank's cache would return one clip twice and prove nothing.
  // The frame counts must agree first, since the loop reads b at a's indices.
  auto a = Synth::Generate("PaperPick"), b = Synth::Generate("PaperPick");
  ASSERT_EQ(a->Frames(), b->Frames());
  for (size_t i = 0; i < a->Frames(); ++i) ASSERT_EQ(a->Sample(i, 0), b->Sample(i, 0)) << i;
}

TEST(SoundRecipes, LoopsMeetSmoothlyAtTheSeam) {
  // The jump from the last sample back to the first is no bigger than the steps inside.
  for (const std::string& name : Synth::SoundNames()) {
    if (!Synth::IsLoop(name)) continue;
    auto clip = SoundBank::Get(name);
    // Collects the largest step between neighbouring samples of channel 0, from index 1 because
    // each step looks one sample back. If that is 0.05, a seam jump of 0.04 passes and one of 0.06
    // fails.
    float maxStep = 0.f;
    for (size_t i = 1; i < clip->Frames(); ++i)
      maxStep = std::max(maxStep, std::fabs(clip->Sample(i, 0) - clip->Sample(i - 1, 0)));
    EXPECT_LE(std::fabs(clip->Sample(0, 0) - clip->Sample(clip->Frames() - 1, 0)), maxStep) << name;
  }
}

// The declared lengths let a headless run time its sounds without making them; a render that
// disagrees with its recipe's length would be cut or padded.
TEST(SoundRecipes, EveryRecipeDeclaresTheLengthItRenders) {
  for (const std::string& name : Synth::SoundNames()) {
    const Synth::Shape shape = Synth::DeclaredShape(name);
    ASSERT_NE(shape.channels, 0) << name;
    // Opened afresh for each name and before the render, so a "Synth:" line is charged to the
    // sound that caused it.
    LogCapture log;
    auto made = Synth::Generate(name);
    ASSERT_TRUE(made) << name;
    EXPECT_EQ(made->Frames(), shape.frames) << name;
    EXPECT_EQ(made->Channels(), shape.channels) << name;
    EXPECT_FALSE(log.ContainsSubstring("Synth:")) << name;
  }
}

TEST(SoundBank, HandsOutSoundsUnmadeUntilTheirSamplesAreNeeded) {
  auto clip = SoundBank::Get("CompleteObjective");
  ASSERT_TRUE(clip);
  // Its shape is known at once; reading a sample makes it, once.
  EXPECT_EQ(clip->Frames(), Synth::DeclaredShape("CompleteObjective").frames);
  auto made = Synth::Generate("CompleteObjective");
  // The stride keeps this short: of 72000 frames it compares 73, from 0 to 71784. The first read
  // makes the clip if nothing has done so before.
  for (size_t i = 0; i < made->Frames(); i += 997) ASSERT_EQ(clip->Sample(i, 0), made->Sample(i, 0)) << i;
  EXPECT_TRUE(clip->Ready());
}

TEST(SoundBank, CachesClipsAndWarnsOnceAboutUnknownNames) {
  EXPECT_EQ(SoundBank::Get("ButtonTap").get(), SoundBank::Get("ButtonTap").get());
  // The capture must start before the first request for this name; after an earlier one the single
  // warning would already be spent.
  LogCapture log;
  EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
  EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
  EXPECT_EQ(log.Count("SoundBank: no sound named 'NoSuchSound'"), 1);
}

// Every clip sample for sample as the synthesiser made it when the recipes still lived in the
// engine (FNV-1a over the 16-bit samples). A recipe or building block changed on purpose
// changes its row: print the new value from the failure and put it here.
TEST(SoundRecipes, EveryClipKeepsItsSamples) {
  struct Case {
    const char* name;
    int channels;
    size_t frames;
    uint64_t hash;
  };
  const Case cases[] = {
      {"Ambience", 2, 384000u, 0xd2e14674ca784b8full},
      {"Blade", 1, 31199u, 0x9827023bbc2556e1ull},
      {"ButtonTap", 1, 4320u, 0x12a8f54cac4b4067ull},
      {"CoinGain", 1, 31199u, 0x9a8bf1e835480ef2ull},
      {"CoinSpend", 1, 26400u, 0xdc81c65b9c3eeba1ull},
      {"ComboChime", 1, 43200u, 0xe11ab37e135195a4ull},
      {"CompleteCleaning", 1, 57600u, 0x2416175ba699ad45ull},
      {"CompleteObjective", 1, 72000u, 0xa51e61e500b4de09ull},
      {"Expense", 1, 26400u, 0x9e3d0825ae440ed1ull},
      {"Income", 1, 28800u, 0xb314088967b26e17ull},
      {"MachineRunning", 1, 96000u, 0x7b3407e2f515b401ull},
      {"MenuMusic", 2, 1152000u, 0x35ba3fc5577e7de0ull},
      {"MetalPick", 1, 48000u, 0x180f047b8f03fbbeull},
      {"PanelSFX", 1, 16800u, 0xf509e1d084a843d3ull},
      {"PaperPick", 1, 20160u, 0x0ebcacaacaa4b671ull},
      {"PickupItem", 1, 10560u, 0x49f5afad65176778ull},
      {"PlasticPick", 1, 13440u, 0x9c14ec96f6ae3049ull},
      {"ProductionSound", 1, 144000u, 0x696871bc50c04382ull},
      {"RightPlacement", 1, 21600u, 0x7cc0816ae46b2ad9ull},
      {"SellingSound", 1, 62399u, 0xd304ccd89c87fa13ull},
      {"ShowObjective", 1, 38400u, 0x303cc403fcb2b22full},
      {"SortingMachineRunning", 1, 96000u, 0xd2c5a685b57edbc4ull},
      {"SortingMachineStart", 1, 76800u, 0x7cb98a4bad646ddbull},
      {"ThrowItem", 1, 23040u, 0x81aa0bf48f001dc2ull},
      {"TrashBagCreate", 1, 38400u, 0x633e6215d685d1d4ull},
      {"Truck", 1, 192000u, 0x73e2985fdd796b3eull},
      {"TruckDoor", 1, 52800u, 0xb68c0c1e396a5b42ull},
      {"WoodPick", 1, 14400u, 0x60f668ab1058db85ull},
      {"WrongPlacement", 1, 24000u, 0xbb68dd6cee09bc3bull},
  };
  // Forces a new recipe to get a row: with 29 rows, a thirtieth sound fails here although the loop
  // below would not visit it.
  EXPECT_EQ(Synth::SoundNames().size(), std::size(cases));
  for (const Case& c : cases) {
    auto clip = SoundBank::Get(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip->Channels(), c.channels) << c.name;
    EXPECT_EQ(clip->Frames(), c.frames) << c.name;
    uint64_t h = 1469598103934665603ull;
    for (size_t f = 0; f < clip->Frames(); ++f) {
      for (int ch = 0; ch < clip->Channels(); ++ch) {
        // Scales to 16 bits: 0.5 becomes 16384 (0x4000) and -0.5 becomes 0xC000. The peak limit of
        // 0.9 tested above keeps values below about 29491, inside int16_t, where a sample of 1.0
        // would give 32768 and not fit.
        const auto v =
            static_cast<uint16_t>(static_cast<int16_t>(std::lround(clip->Sample(f, ch) * 32768.f)));
        // Takes the low byte first by shifting, so 0x4000 enters as 0x00 then 0x40 whatever the
        // machine's byte order.
        for (int b = 0; b < 2; ++b) {
          h ^= (v >> (8 * b)) & 0xFFu;
          h *= 1099511628211ull;
        }
      }
    }
    EXPECT_EQ(h, c.hash) << c.name << std::hex << " hashes to 0x" << h;
  }
}

}  // namespace
}  // namespace engine
