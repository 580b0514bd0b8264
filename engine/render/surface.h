#pragma once
// Surface: what a mesh is made of, for the renderer's procedural detail textures. The colour
// stays the MeshRenderer's; a surface only adds the grain a material has (concrete's blotches,
// asphalt's aggregate, wood's grain), mapped along the face's dominant axis in the object's own
// space so the texture sticks to an object that moves.
#include <cstdint>

namespace engine {

enum class Surface : uint8_t {
  Plain,  // flat colour, no texture
  Concrete,
  Asphalt,
  Gravel,
  Wood,
  Cardboard,
  PaintedMetal,
  Grass,
  Count,
};

inline constexpr int kSurfaceCount = static_cast<int>(Surface::Count);

const char* SurfaceName(Surface s);
// Metres one repeat of the surface's texture covers.
float SurfaceTileSize(Surface s);

}  // namespace engine
