// The procedural surface textures: every one tiles without a seam, keeps the mesh's colour on
// average, has grain, and is the same bytes on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/surface_textures.h"

namespace {

using engine::Surface;

constexpr int kSize = 64;

int At(const engine::SurfaceTexture& t, int x, int y, int channel) {
  x = (x % t.size + t.size) % t.size;
  y = (y % t.size + t.size) % t.size;
  return t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.size) + static_cast<size_t>(x)) * 4 +
                static_cast<size_t>(channel)];
}

// Mean absolute step between horizontal neighbours whose pair straddles column `x` | x+1.
double ColumnStep(const engine::SurfaceTexture& t, int x) {
  double sum = 0.0;
  for (int y = 0; y < t.size; ++y) sum += std::abs(At(t, x, y, 1) - At(t, x + 1, y, 1));
  return sum / t.size;
}
double RowStep(const engine::SurfaceTexture& t, int y) {
  double sum = 0.0;
  for (int x = 0; x < t.size; ++x) sum += std::abs(At(t, x, y, 1) - At(t, x, y + 1, 1));
  return sum / t.size;
}

class TexturedSurface : public ::testing::TestWithParam<Surface> {};

TEST_P(TexturedSurface, TilesWithoutASeamAndKeepsItsColourOnAverage) {
  const engine::SurfaceTexture t = engine::MakeSurfaceTexture(GetParam(), kSize);
  ASSERT_EQ(t.size, kSize);
  ASSERT_EQ(t.rgba.size(), static_cast<size_t>(kSize * kSize * 4));
  // Across the wrap (last column to the first) the step is like any step inside the image.
  double inside = 0.0;
  for (int x = 0; x < kSize - 1; ++x) inside += ColumnStep(t, x);
  inside /= kSize - 1;
  double insideRows = 0.0;
  for (int y = 0; y < kSize - 1; ++y) insideRows += RowStep(t, y);
  insideRows /= kSize - 1;
  EXPECT_LE(ColumnStep(t, kSize - 1), inside * 2.5 + 2.0) << engine::SurfaceName(GetParam());
  EXPECT_LE(RowStep(t, kSize - 1), insideRows * 2.5 + 2.0) << engine::SurfaceName(GetParam());

  // 128 is 1.0: a textured mesh stays its palette colour give or take a few percent.
  double mean = 0.0, var = 0.0;
  for (int i = 0; i < kSize * kSize; ++i) mean += t.rgba[static_cast<size_t>(i) * 4 + 1];
  mean /= kSize * kSize;
  for (int i = 0; i < kSize * kSize; ++i) {
    const double d = t.rgba[static_cast<size_t>(i) * 4 + 1] - mean;
    var += d * d;
  }
  EXPECT_NEAR(mean, 128.0, 14.0) << engine::SurfaceName(GetParam());
  // And it has grain: not a flat image.
  EXPECT_GT(std::sqrt(var / (kSize * kSize)), 2.0) << engine::SurfaceName(GetParam());
}

TEST_P(TexturedSurface, IsTheSameBytesEveryTime) {
  EXPECT_EQ(engine::MakeSurfaceTexture(GetParam(), kSize).rgba, engine::MakeSurfaceTexture(GetParam(), kSize).rgba);
}

INSTANTIATE_TEST_SUITE_P(All, TexturedSurface,
                         ::testing::Values(Surface::Concrete, Surface::Asphalt, Surface::Gravel, Surface::Wood,
                                           Surface::Cardboard, Surface::PaintedMetal, Surface::Grass),
                         [](const auto& info) { return std::string(engine::SurfaceName(info.param)); });

TEST(SurfaceTextures, PlainIsExactlyOneAndTheSurfacesDifferFromEachOther) {
  const engine::SurfaceTexture plain = engine::MakeSurfaceTexture(Surface::Plain, 8);
  for (size_t i = 0; i < plain.rgba.size(); i += 4) EXPECT_EQ(plain.rgba[i], 128);
  for (int a = 1; a < engine::kSurfaceCount; ++a)
    for (int b = a + 1; b < engine::kSurfaceCount; ++b)
      EXPECT_NE(engine::MakeSurfaceTexture(static_cast<Surface>(a), 16).rgba,
                engine::MakeSurfaceTexture(static_cast<Surface>(b), 16).rgba)
          << engine::SurfaceName(static_cast<Surface>(a)) << " and " << engine::SurfaceName(static_cast<Surface>(b));
}

}  // namespace
