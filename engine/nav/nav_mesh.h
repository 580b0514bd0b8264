#pragma once
// NavMesh: the navigation Subsystem. When a scene has loaded it builds a Recast navmesh from
// the scene's static solid colliders (boxes and meshes) and runs the DetourCrowd that moves
// every NavAgent, once per fixed step. The mesh is made of square tiles; after the level
// geometry changes (a site switched on, a door swung), Update() rebuilds only the tiles whose
// geometry differs from what they were made from; a tile made once from some geometry is kept
// for the rest of the scene, so a site visited again or a door swung back costs no build.
// The mesh is built once a scene has loaded, or when first needed by a navmesh made later.
// A scene's mesh is baked on worker threads from the static geometry as it stood when the
// scene had loaded, and put in place the first time anything asks for it (a query, an agent,
// a crowd step with agents): start-up does not wait for it, and what every caller sees is
// what a build at the load would have given. With a data directory, the baked tiles are kept
// in a cache file there (navmesh-<scene>.cache), keyed by everything the bake reads: a later
// run over the same geometry takes them from it, and a stale or damaged file is baked afresh
// and replaced.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/math.h"

class dtCrowd;
struct dtCrowdAgent;
class dtNavMeshQuery;

namespace engine {

class NavAgent;

struct NavMeshSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.f;  // degrees
  int maxAgents = 128;
};

class NavMesh : public Subsystem {
 public:
  NavMesh();
  ~NavMesh() override;

  // The current engine's navmesh, created on first use (built when the scene has loaded, or
  // when first needed).
  static NavMesh& Get();
  static NavMesh* Find();

  void OnSceneLoaded(Scene& scene) override;
  void OnSceneUnloading(Scene& scene) override;
  void FixedStep(float dt) override;

  NavMeshSettings settings;
  // Builds from the physics world's static colliders; false (with a warning) when there is
  // nothing walkable. Agents are re-placed on the new mesh.
  bool Build();
  // Builds the loaded scene's mesh if it is still to be made; true when there is one.
  bool EnsureBuilt() const;
  // Rebuilds the tiles whose static geometry changed since they were built (builds the whole
  // mesh if there is none yet); returns how many tiles it rebuilt.
  int Update();
  // The same for the tiles within `margin` of the rectangle spanned by a and b (a route about
  // to be planned): tiles far from it are left as they are, or unbuilt.
  int UpdateAround(const Vec3& a, const Vec3& b, float margin);
  bool IsBuilt() const;
  int PolygonCount() const;
  // The last whole build came from the cache file.
  bool BuiltFromCache() const;

  // Nearest point on the mesh within `maxDistance` (horizontally; more vertically).
  bool SamplePosition(const Vec3& position, float maxDistance, Vec3& result) const;
  // Corner points of the shortest path; false when there is none.
  bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  // Agents (NavAgent registers itself).
  void Register(NavAgent* agent);
  void Unregister(NavAgent* agent);
  // The built crowd and query, or null. These put a mesh still baking in place, but never
  // build one that is to be made (see EnsureBuilt).
  dtCrowd* Crowd() const;
  dtNavMeshQuery* Query() const;

 private:
  struct Impl;
  // True when a crowd update would change nothing but the clocks; `walking` gets the agents
  // whose clocks run.
  bool CrowdAtRest(std::vector<dtCrowdAgent*>& walking) const;
  struct Geometry;
  struct Bake;
  struct BakedTile;
  struct TileBox {
    int x0, x1, z0, z1;  // inclusive
  };
  int UpdateTiles(const TileBox* only);
  Geometry GatherGeometry() const;
  // Starts baking the whole mesh from the static geometry as it stands now; false when
  // there is none.
  bool StartBuild();
  // Waits for the bake under way and puts the mesh together from it; true when there is one.
  bool FinishBuild();
  // Waits for a bake under way, if any.
  void FinishPending() const;
  void CancelPending();
  std::string CachePath() const;  // empty: no cache (no data directory)
  // Puts in the tile at (tx, tz): as this scene made it before from the same geometry, else
  // from `baked` (null or failed: not made).
  bool PlaceTile(const Geometry& g, int tx, int tz, BakedTile* baked);
  bool AddTileData(const std::vector<unsigned char>& data);
  void CountPolygons();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
