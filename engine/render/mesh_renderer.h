#pragma once
// MeshRenderer: draws a mesh at its node's world transform in one colour, lit by the scene's
// directional light, with the detail texture of its surface.
#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/render/surface.h"

namespace engine {

class MeshRenderer : public Behaviour {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, Vec4 c, Surface s = Surface::Plain) : mesh(std::move(m)), color(c), surface(s) {}

  MeshPtr mesh;
  Vec4 color{0.8f, 0.8f, 0.8f, 1.f};
  Surface surface = Surface::Plain;
  bool castShadows = true;
  bool receiveShadows = true;
  // Never moves, recolours or changes mesh while enabled (walls, grounds, fences): the renderer
  // merges such renderers with their neighbours into one draw.
  bool isStatic = false;

  static const std::vector<MeshRenderer*>& All();

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "MeshRenderer"; }
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine
