#pragma once
// The procedural detail textures of the surfaces, made on the CPU (no GL here, so they are
// tested headless). Each is a square, seamlessly tiling RGBA8 image whose colour is a
// multiplier on the mesh's colour in linear light: 128 stands for 1.0, so a surface keeps its
// palette colour on average and only gains grain.
#include <cstdint>
#include <vector>

#include "engine/render/surface.h"

namespace engine {

struct SurfaceTexture {
  int size = 0;
  std::vector<uint8_t> rgba;  // size * size * 4, rows from v = 0
};

// Deterministic: the same surface and size give the same bytes on every run and machine.
SurfaceTexture MakeSurfaceTexture(Surface surface, int size);

}  // namespace engine
