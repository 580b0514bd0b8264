/*
 * Checks that Haptics keeps a log of its calls whether or not a device is there, cleans up their
 * values, and passes them on to a RumbleBackend when one is set. The fake backend writes what it
 * receives into a vector owned by the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/services/haptics.h"

namespace engine {
namespace {

struct FakeRumble : RumbleBackend {
  bool connected = true;
  struct Call {
    float low, high, seconds;
  };
  // Lives outside the backend because Haptics takes ownership of the backend itself.
  std::vector<Call>* calls;
  explicit FakeRumble(std::vector<Call>* c) : calls(c) {}
  bool HasDevice() override { return connected; }
  bool Rumble(float low, float high, float seconds) override {
    calls->push_back({low, high, seconds});
    return true;
  }
};

TEST(Haptics, RecordsCallsWithoutADevice) {
  Engine e;
  Haptics& h = Haptics::Of(e);
  EXPECT_FALSE(h.IsSupported());
  h.PlayEmphasis(0.8f, 0.3f);
  h.PlayConstant(0.5f, std::nanf(""), 1.5f);
  // Amplitude 7 is clamped to 1 and the negative duration to 0.
  h.PlayConstant(7.f, 0.5f, -2.f);
  h.Stop();
  ASSERT_EQ(h.Calls().size(), 4u);
  EXPECT_EQ(h.Calls()[0].kind, HapticCall::Kind::Emphasis);
  EXPECT_FLOAT_EQ(h.Calls()[0].amplitude, 0.8f);
  EXPECT_FLOAT_EQ(h.Calls()[0].duration, Haptics::kEmphasisSeconds);
  EXPECT_FALSE(h.Calls()[0].rumbled);
  EXPECT_EQ(h.Calls()[1].frequency, 0.f);  // NaN counts as 0
  EXPECT_FLOAT_EQ(h.Calls()[1].duration, 1.5f);
  EXPECT_EQ(h.Calls()[2].amplitude, 1.f);  // clamped
  EXPECT_EQ(h.Calls()[2].duration, 0.f);
  EXPECT_EQ(h.Calls()[3].kind, HapticCall::Kind::Stop);
  // With the four above this makes 404 calls, more than the log keeps.
  for (int i = 0; i < 400; ++i) h.PlayEmphasis(0.1f, 0.1f);
  EXPECT_EQ(h.Calls().size(), Haptics::kMaxLoggedCalls);
}

TEST(Haptics, RumblesAControllerSplittingFrequencyOverTheMotors) {
  Engine e;
  Haptics& h = Haptics::Of(e);
  std::vector<FakeRumble::Call> calls;
  h.SetBackend(std::make_unique<FakeRumble>(&calls));
  EXPECT_TRUE(h.IsSupported());
  h.PlayConstant(1.f, 0.25f, 2.f);
  ASSERT_EQ(calls.size(), 1u);
  // Amplitude 1 at frequency 0.25 gives the low motor 1 - 0.25 and the high motor 0.25.
  EXPECT_FLOAT_EQ(calls[0].low, 0.75f);
  EXPECT_FLOAT_EQ(calls[0].high, 0.25f);
  EXPECT_FLOAT_EQ(calls[0].seconds, 2.f);
  EXPECT_TRUE(h.Calls().back().rumbled);
  h.Stop();
  // Stop reaches the backend as a rumble of zero seconds.
  EXPECT_EQ(calls.back().seconds, 0.f);
}

}  // namespace
}  // namespace engine
