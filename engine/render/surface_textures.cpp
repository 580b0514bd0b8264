/*
 * Paints the tileable detail texture of each surface as colour multipliers around 1.
 * MakeSurfaceTexture walks the pixels, Sample mixes noise layers into a multiplier for the
 * surface, and Encode packs that into bytes. The noise depends only on position and fixed seeds,
 * so a surface comes out the same each time. Lattice lookups wrap at the edge of the unit square,
 * and a new pattern must repeat over it too, or seams appear between tiles.
 */
#include "engine/render/surface_textures.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}
float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  // 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
  return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / 16777215.f;
}
float Smooth(float t) {
  // The slope is zero at 0 and 1, so neighbouring noise cells join without a crease.
  return t * t * (3.f - 2.f * t);
}
uint32_t Wrap(int i, int period) {
  // The remainder of a negative number is negative in C++, so the period is added and the
  // remainder taken again: -1 with period 4 gives 3.
  return static_cast<uint32_t>(((i % period) + period) % period);
}

// Value noise on a lattice of px by py cells across the unit square, so it tiles; unequal
// periods stretch it into streaks.
float Noise(float u, float v, int px, int py, uint32_t seed) {
  const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
  // Corners are wrapped before hashing. In the last column the right-hand corners are those of
  // column 0, which is what makes the noise tile.
  auto at = [&](int i, int j) { return Hash01(Wrap(i, px), Wrap(j, py), seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
float Noise(float u, float v, int period, uint32_t seed) {
  return Noise(u, v, period, period, seed);
}

// Octaves of value noise from `period` up, in 0..1 around 0.5.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  for (int o = 0; o < octaves; ++o) {
    // Each octave doubles the whole-number period, so it still tiles, and shifts the seed so the
    // layers do not line up. Period 4 with 4 octaves uses 4, 8, 16 and 32 cells.
    sum += Noise(u, v, period << o, seed + static_cast<uint32_t>(o) * 101u) * amp;
    norm += amp;
    amp *= 0.5f;
  }
  // Dividing by the summed weights (0.9375 for four octaves) brings the result back to 0..1. At
  // least one octave is needed, or this is 0 / 0.
  return sum / norm;
}

// Distance to the nearest and second-nearest jittered cell point (in cells) and that cell's
// random value: stones of gravel.
struct Cell {
  float d1, d2, value;
};
Cell Voronoi(float u, float v, int period, uint32_t seed) {
  const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  // Larger than any distance within the 3 by 3 cells searched, so the first two points always
  // replace these values.
  Cell c{9.f, 9.f, 0.f};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const uint32_t hx = Wrap(cx + i, period), hy = Wrap(cy + j, period);
      // The hash takes the wrapped cell but the position uses the unwrapped one, so a stone across
      // the border has the same shape and is still measured at its true distance. Points stay
      // between 0.15 and 0.85 of their cell.
      const float px = static_cast<float>(cx + i) + 0.15f + 0.7f * Hash01(hx, hy, seed);
      const float py = static_cast<float>(cy + j) + 0.15f + 0.7f * Hash01(hx, hy, seed + 7u);
      const float d = std::hypot(px - x, py - y);
      if (d < c.d1) {
        // The old nearest point becomes the second nearest, so it must be saved before it is
        // overwritten.
        c.d2 = c.d1;
        c.d1 = d;
        c.value = Hash01(hx, hy, seed + 13u);
      } else if (d < c.d2) {
        c.d2 = d;
      }
    }
  }
  return c;
}

struct Rgb {
  float r, g, b;
};
Rgb Grey(float m) {
  return {m, m, m};
}

// The multiplier (1 = the mesh's own colour) of each surface at (u, v) in 0..1.
Rgb Sample(Surface s, float u, float v) {
  switch (s) {
    case Surface::Concrete: {
      const float blotch = Fbm(u, v, 4, 4, 11u) - 0.5f;
      const float speck = Noise(u, v, 64, 12u);
      const float pit = Noise(u, v, 48, 13u) > 0.86f ? -0.12f : 0.f;
      return Grey(1.f + blotch * 0.22f + (speck - 0.5f) * 0.07f + pit);
    }
    case Surface::Asphalt: {
      const float grain = Fbm(u, v, 32, 3, 21u) - 0.5f;
      const float stone = Noise(u, v, 96, 22u);
      // Subtracting the threshold makes bright stones fade in from 0, up to 0.32, instead of
      // jumping.
      const float light = stone > 0.8f ? (stone - 0.8f) * 1.6f : 0.f;
      const float patch = Fbm(u, v, 2, 3, 23u) - 0.5f;
      return Grey(1.f + grain * 0.35f + light + patch * 0.12f);
    }
    case Surface::Gravel: {
      const Cell c = Voronoi(u, v, 20, 31u);
      // The two distances are equal on the border between stones, and the shade is full once they
      // differ by a quarter of a cell.
      const float gap = std::clamp((c.d2 - c.d1) * 4.f, 0.f, 1.f);  // 0 at the joints between stones
      const float tone = 0.86f + 0.28f * c.value;
      const float fine = Fbm(u, v, 24, 2, 32u) - 0.5f;
      const float m = tone * (0.72f + 0.28f * gap) + fine * 0.12f;
      // Stones with a value above 0.5 turn warmer and the others cooler, by up to 4% in red and
      // blue.
      return {m * (1.f + (c.value - 0.5f) * 0.08f), m, m * (1.f - (c.value - 0.5f) * 0.08f)};
    }
    case Surface::Wood: {
      // Rings along v, wobbled by noise; two planks per repeat with a dark joint between.
      const float warp = Fbm(u, v, 3, 3, 41u) * 3.f;
      // 18 whole turns across u, plus a warp that tiles itself, bring the rings back in phase at
      // the edge.
      const float rings = 0.5f + 0.5f * std::sin((u * 18.f + warp) * 6.2831853f);
      const float streak = Noise(u, v, 48, 2, 42u) - 0.5f;
      const float fibres = Noise(u, v, 96, 8, 43u) - 0.5f;
      // Runs 0 to 1 twice across u, so the joints fall around u = 0, 0.5 and 1.
      const float plank = std::fmod(u * 2.f, 1.f);
      const float joint = (plank < 0.02f || plank > 0.98f) ? 0.62f : 1.f;
      const float m = (0.9f + rings * 0.16f + streak * 0.1f + fibres * 0.06f) * joint;
      return {m * 1.02f, m, m * 0.96f};
    }
    case Surface::Cardboard: {
      // Faint corrugation lines along u, fibres and water marks.
      const float flute = 0.5f + 0.5f * std::sin(v * 6.2831853f * 24.f);
      const float fibres = Fbm(u, v, 32, 3, 51u) - 0.5f;
      const float mark = Fbm(u, v, 3, 3, 52u) - 0.5f;
      const float m = 0.98f + flute * 0.04f + fibres * 0.14f + mark * 0.12f;
      return {m, m * 0.99f, m * 0.96f};
    }
    case Surface::PaintedMetal: {
      // Even paint, a little orange peel, sparse bright scratches and a few chips.
      const float peel = Fbm(u, v, 16, 2, 61u) - 0.5f;
      const float brushed = Noise(u, v, 4, 128, 62u) - 0.5f;
      // The whole factors 7 and 3 let the diagonal lines continue across the tile edge. The value
      // is the distance from a line's middle, so the small limit below leaves thin strokes.
      const float scratchLine = std::abs(std::fmod(u * 7.f + v * 3.f + Fbm(u, v, 4, 2, 64u) * 0.5f, 1.f) - 0.5f);
      const float scratchMask = Noise(u, v, 6, 65u) > 0.72f ? 1.f : 0.f;
      const float scratch = scratchLine < 0.006f ? 0.22f * scratchMask : 0.f;
      const float chip = Noise(u, v, 40, 66u) > 0.9f ? -0.18f : 0.f;
      return Grey(1.f + peel * 0.05f + brushed * 0.04f + scratch + chip);
    }
    case Surface::Grass: {
      // Tufts and bare patches: greener and yellower blotches over fine blade noise.
      const float patch = Fbm(u, v, 4, 3, 71u) - 0.5f;
      const float blades = Noise(u, v, 96, 72u) - 0.5f;
      const float tuft = Fbm(u, v, 24, 2, 73u) - 0.5f;
      const float m = 1.f + blades * 0.3f + tuft * 0.2f;
      // A positive patch lifts red most and lowers blue, which yellows the grass; a negative one
      // does the reverse. A patch of 0.4 scales the channels by 1.1, 1.032 and 0.96.
      return {m * (1.f + patch * 0.25f), m * (1.f + patch * 0.08f), m * (1.f - patch * 0.1f)};
    }
    case Surface::Plain:
    case Surface::Count:
      break;
  }
  return Grey(1.f);
}

uint8_t Encode(float m) {
  // 128 stands for 1, which leaves room to brighten up to about 1.99; a reader of the texture has
  // to scale by 255/128 to get the multiplier back. The bounds are long because lround returns
  // long and clamp needs matching types.
  return static_cast<uint8_t>(std::clamp(std::lround(m * 128.f), 0l, 255l));
}

}  // namespace

const char* SurfaceName(Surface s) {
  // Indexed by the enum value, so the order must match Surface, and a new surface needs its name
  // here.
  static const char* const kNames[] = {"Plain", "Concrete", "Asphalt", "Gravel", "Wood", "Cardboard", "PaintedMetal", "Grass"};
  const int i = static_cast<int>(s);
  return i >= 0 && i < kSurfaceCount ? kNames[i] : "?";
}

float SurfaceTileSize(Surface s) {
  switch (s) {
    case Surface::Concrete: return 3.f;
    case Surface::Asphalt: return 2.f;
    case Surface::Gravel: return 1.f;
    case Surface::Wood: return 1.2f;
    case Surface::Cardboard: return 0.6f;
    case Surface::PaintedMetal: return 1.5f;
    case Surface::Grass: return 2.5f;
    case Surface::Plain:
    case Surface::Count: break;
  }
  return 1.f;
}

SurfaceTexture MakeSurfaceTexture(Surface surface, int size) {
  SurfaceTexture t;
  // A size of zero or less becomes a single pixel, which also keeps the division below valid.
  t.size = std::max(1, size);
  t.rgba.resize(static_cast<size_t>(t.size) * static_cast<size_t>(t.size) * 4);
  const float inv = 1.f / static_cast<float>(t.size);
  for (int y = 0; y < t.size; ++y) {
    for (int x = 0; x < t.size; ++x) {
      // Sampling at pixel centres keeps u and v strictly inside 0..1 and spaces the last pixel of
      // one tile and the first of the next like any other pair.
      const Rgb m = Sample(surface, (static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv);
      // Widening before multiplying keeps the offset out of int range limits. At size 4, pixel (2,
      // 1) starts at byte (4 + 2) * 4 = 24.
      uint8_t* p = &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.size) + static_cast<size_t>(x)) * 4];
      p[0] = Encode(m.r);
      p[1] = Encode(m.g);
      p[2] = Encode(m.b);
      p[3] = 255;
    }
  }
  return t;
}

}  // namespace engine
