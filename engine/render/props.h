#pragma once
// Props composed of several procedural meshes: each part becomes a child object with its
// own MeshRenderer, so outlines, shadows and per-part colours work as for any mesh.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/mesh.h"
#include "engine/render/surface.h"

namespace engine {

struct PropPart {
  std::string name;
  MeshPtr mesh;
  Vec4 color{0.8f, 0.8f, 0.8f, 1.f};
  Vec3 position{0.f};
  Vec3 euler{0.f};  // degrees
  Vec3 scale{1.f};
  Surface surface = Surface::Plain;
};

// Makes `name` under `parent` with one child per part; returns the root.
SceneObject* ComposeProp(Scene& scene, const std::string& name, const std::vector<PropPart>& parts,
                         Node* parent = nullptr);
// A single-mesh object.
SceneObject* MakeMeshObject(Scene& scene, const std::string& name, MeshPtr mesh, Vec4 color,
                            const Vec3& position = Vec3(0.f), Node* parent = nullptr,
                            Surface surface = Surface::Plain);

}  // namespace engine
