#include "engine/nav/nav_mesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

struct NavMesh::Impl {
  ~Impl() { Clear(); }
  void Clear() {
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    polygons = 0;
  }
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int polygons = 0;
  std::vector<NavAgent*> agents;  // registration order
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

NavMesh::~NavMesh() {
  for (NavAgent* a : impl_->agents) a->index_ = -1;
}

NavMesh& NavMesh::Get() {
  Engine& e = Engine::Current();
  if (NavMesh* n = e.GetSubsystem<NavMesh>()) return *n;
  NavMesh* n = e.AddSubsystem(std::make_unique<NavMesh>());
  n->Build();
  return *n;
}

NavMesh* NavMesh::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSubsystem<NavMesh>() : nullptr;
}

void NavMesh::OnSceneLoaded(Scene&) {
  Build();
}

void NavMesh::OnSceneUnloading(Scene&) {
  for (NavAgent* a : impl_->agents) a->index_ = -1;
  impl_->Clear();
}

bool NavMesh::IsBuilt() const {
  return impl_->mesh != nullptr;
}
int NavMesh::PolygonCount() const {
  return impl_->polygons;
}
dtCrowd* NavMesh::Crowd() const {
  return impl_->crowd;
}
dtNavMeshQuery* NavMesh::Query() const {
  return impl_->query;
}

namespace {

// Owns the intermediate Recast data of one build.
struct RecastBuild {
  rcContext ctx{false};
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcContourSet* cset = rcAllocContourSet();
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  ~RecastBuild() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

bool NavMesh::Build() {
  for (NavAgent* a : impl_->agents) a->index_ = -1;
  impl_->Clear();
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  for (Collider* c : PhysicsWorld::Get().StaticColliders()) c->AppendTriangles(vertices, indices);
  if (indices.empty()) return false;

  const NavMeshSettings& s = settings;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;
  const float* verts = &vertices[0].x;
  const int nv = static_cast<int>(vertices.size());
  const int nt = static_cast<int>(indices.size() / 3);
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RecastBuild b;
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  bool ok = rcCreateHeightfield(&b.ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  if (ok) {
    rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, verts, nv, indices.data(), nt, areas.data());
    ok = rcRasterizeTriangles(&b.ctx, verts, nv, indices.data(), areas.data(), nt, *b.solid,
                              cfg.walkableClimb);
  }
  if (ok) {
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.solid);
    ok = rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf) &&
         rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.chf) && rcBuildDistanceField(&b.ctx, *b.chf) &&
         rcBuildRegions(&b.ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
         rcBuildContours(&b.ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset) &&
         rcBuildPolyMesh(&b.ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh) &&
         rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *b.dmesh);
  }
  if (!ok || b.pmesh->npolys == 0) {
    Log::Warning("NavMesh: nothing walkable in the scene's static geometry");
    return false;
  }
  for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams params{};
  params.verts = b.pmesh->verts;
  params.vertCount = b.pmesh->nverts;
  params.polys = b.pmesh->polys;
  params.polyAreas = b.pmesh->areas;
  params.polyFlags = b.pmesh->flags;
  params.polyCount = b.pmesh->npolys;
  params.nvp = b.pmesh->nvp;
  params.detailMeshes = b.dmesh->meshes;
  params.detailVerts = b.dmesh->verts;
  params.detailVertsCount = b.dmesh->nverts;
  params.detailTris = b.dmesh->tris;
  params.detailTriCount = b.dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, b.pmesh->bmin);
  rcVcopy(params.bmax, b.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    Log::Warning("NavMesh: building the Detour data failed");
    return false;
  }
  impl_->mesh = dtAllocNavMesh();
  if (dtStatusFailed(impl_->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    impl_->Clear();
    Log::Warning("NavMesh: Detour rejected the mesh");
    return false;
  }
  impl_->query = dtAllocNavMeshQuery();
  impl_->crowd = dtAllocCrowd();
  if (dtStatusFailed(impl_->query->init(impl_->mesh, 2048)) ||
      !impl_->crowd->init(s.maxAgents, s.agentRadius, impl_->mesh)) {
    impl_->Clear();
    Log::Warning("NavMesh: could not set up queries");
    return false;
  }
  impl_->polygons = b.pmesh->npolys;
  std::vector<NavAgent*> agents = impl_->agents;
  for (NavAgent* a : agents) a->AddToCrowd();
  return true;
}

void NavMesh::FixedStep(float dt) {
  if (!impl_->crowd) return;
  std::vector<NavAgent*> agents = impl_->agents;
  for (NavAgent* a : agents) a->BeforeCrowdUpdate(dt);
  impl_->crowd->update(dt, nullptr);
  for (NavAgent* a : agents) a->AfterCrowdUpdate();
}

bool NavMesh::SamplePosition(const Vec3& position, float maxDistance, Vec3& result) const {
  if (!impl_->query || !IsFinite(position) || !std::isfinite(maxDistance)) return false;
  const float ext[3] = {maxDistance, std::max(maxDistance, settings.agentHeight), maxDistance};
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, ext, &filter, &ref, nearest)) || !ref)
    return false;
  result = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!impl_->query) return false;
  const float ext[3] = {2.f, 4.f, 2.f};
  dtQueryFilter filter;
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  impl_->query->findNearestPoly(&from.x, ext, &filter, &a, pa);
  impl_->query->findNearestPoly(&to.x, ext, &filter, &b, pb);
  if (!a || !b) return false;
  dtPolyRef path[256];
  int n = 0;
  if (dtStatusFailed(impl_->query->findPath(a, b, pa, pb, &filter, path, &n, 256)) || n == 0) return false;
  float straight[256 * 3];
  int ns = 0;
  impl_->query->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, 256);
  for (int i = 0; i < ns; ++i)
    corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  // A partial path (target unreachable) ends away from the target.
  return ns > 0 && glm::length(corners.back() - Vec3(pb[0], pb[1], pb[2])) < 0.01f;
}

void NavMesh::Register(NavAgent* agent) {
  if (std::find(impl_->agents.begin(), impl_->agents.end(), agent) == impl_->agents.end()) {
    impl_->agents.push_back(agent);
  }
  agent->AddToCrowd();
}

void NavMesh::Unregister(NavAgent* agent) {
  agent->RemoveFromCrowd();
  impl_->agents.erase(std::remove(impl_->agents.begin(), impl_->agents.end(), agent), impl_->agents.end());
}

}  // namespace engine
