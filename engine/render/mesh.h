#pragma once
// Meshes: indexed triangle lists made in code. Each vertex carries a face normal for
// lighting and a smoothed normal (averaged over vertices at the same position) that the
// outline pass pushes the silhouette along, so hard-edged boxes outline without gaps.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec3 smoothNormal;
};

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

class Mesh {
 public:
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
  // Made by `make` the first time anything reads it (a run that draws nothing never makes it).
  explicit Mesh(std::function<MeshPtr()> make);
  const std::string& Name() const { return Made().name_; }
  const std::vector<MeshVertex>& Vertices() const { return Made().vertices_; }
  const std::vector<uint32_t>& Indices() const { return Made().indices_; }
  Vec3 BoundsMin() const { return Made().min_; }
  Vec3 BoundsMax() const { return Made().max_; }
  uint64_t Id() const { return id_; }

 private:
  const Mesh& Made() const;

  std::string name_;
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  Vec3 min_{0.f}, max_{0.f};
  uint64_t id_;
  mutable std::function<MeshPtr()> make_;
  mutable MeshPtr made_;
  mutable std::once_flag once_;
};

// Builds meshes; normals computed per face, smooth normals shared by position.
class MeshBuilder {
 public:
  uint32_t Vertex(const Vec3& p, const Vec3& n);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  const Vec3& Position(uint32_t i) const { return v_[i].position; }
  // A flat quad a-b-c-d, counter-clockwise seen from the front.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  MeshPtr Build(std::string name);

 private:
  std::vector<MeshVertex> v_;
  std::vector<uint32_t> i_;
};

// The procedural meshes, centred on the origin (cached: the same arguments share a mesh).
namespace meshes {
// The one cache of procedural meshes, the engine's and the game's: the mesh kept under `key`
// while anything still uses it, else a new one from `make`. A key names the shape and every
// argument that changes it ("box:1:2:1"). `make` runs when the mesh is
// first read, so it keeps copies of what it needs.
MeshPtr Cached(const std::string& key, std::function<MeshPtr()> make);

MeshPtr Box(const Vec3& size = Vec3(1.f));
MeshPtr RoundedBox(const Vec3& size, float radius, int segments = 3);
MeshPtr Cylinder(float radius = 0.5f, float height = 1.f, int segments = 24);
MeshPtr Cone(float radius = 0.5f, float height = 1.f, int segments = 24);
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Height is the full height, caps included (like a capsule collider).
MeshPtr Capsule(float radius = 0.5f, float height = 2.f, int segments = 24);
// In the XZ plane, facing up.
MeshPtr Plane(const Vec2& size = Vec2(10.f));
}  // namespace meshes

}  // namespace engine
