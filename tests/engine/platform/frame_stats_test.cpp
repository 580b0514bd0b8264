#include "engine/platform/frame_stats.h"

#include <gtest/gtest.h>

namespace {

// Start-up frames (uploads, shader builds) are left out, and the figures are the values at the
// median and the 99th percentile of the frames after them.
TEST(FrameStatsTest, LeavesTheWarmUpOutAndReportsTheMedianAndTheP99) {
  engine::FrameStats stats(5);
  EXPECT_EQ(stats.Summary(), "");
  for (int i = 0; i < 5; ++i) stats.Add({1000.0, 1000.0, 1000.0, 1000.0});
  EXPECT_EQ(stats.Count(), 0u);
  // Added out of order: 100 frames whose game logic took 1..100 ms.
  for (int i = 100; i >= 1; --i) stats.Add({2.0 * i, static_cast<double>(i), 0.5, 3.0});
  EXPECT_EQ(stats.Count(), 100u);
  EXPECT_EQ(stats.Summary(),
            "frames 100; wall ms p50 102.000 p99 200.000; game logic ms p50 51.000 p99 100.000; rendering ms p50 "
            "0.500 p99 0.500; all threads CPU ms p50 3.000 p99 3.000");
}

}  // namespace
