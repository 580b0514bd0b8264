#include "engine/nav/nav_mesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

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
  bool stale = true;  // the loaded scene's mesh is still to be built
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  std::vector<dtCrowdAgent*> resting;  // scratch for CrowdAtRest
  int polygons = 0;
  std::vector<NavAgent*> agents;  // registration order
  std::map<std::pair<int, int>, uint64_t> tileHash;  // what each built tile was made from
  // Detour data of every tile built in this scene, by what it was made from (empty: nothing
  // walkable); only looked up, never walked, so its order cannot matter.
  std::unordered_map<uint64_t, std::vector<unsigned char>> tileCache;
  std::unique_ptr<Bake> pending;  // the scene's mesh, baking
  // The agents as they stood when the baking mesh's geometry was taken (looked up only).
  std::unordered_map<NavAgent*, NavAgent::Standing> standing;
  bool fromCache = false;         // the last whole build came from the cache file
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

NavMesh::~NavMesh() {
  CancelPending();
  for (NavAgent* a : impl_->agents) a->index_ = -1;
}

NavMesh& NavMesh::Get() {
  Engine& e = Engine::Current();
  if (NavMesh* n = e.GetSubsystem<NavMesh>()) return *n;
  return *e.AddSubsystem(std::make_unique<NavMesh>());
}

NavMesh* NavMesh::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSubsystem<NavMesh>() : nullptr;
}

void NavMesh::OnSceneLoaded(Scene&) {
  // Once the whole scene is there (agents waking while it is built only register). It bakes
  // while the first frames run; whoever needs it first waits for the rest.
  StartBuild();
}

bool NavMesh::EnsureBuilt() const {
  // Building fills a cache the const queries read; what they answer does not change.
  if (impl_->stale) const_cast<NavMesh*>(this)->Build();
  FinishPending();
  return impl_->mesh != nullptr;
}

void NavMesh::FinishPending() const {
  if (impl_->pending) const_cast<NavMesh*>(this)->FinishBuild();
}

void NavMesh::OnSceneUnloading(Scene&) {
  CancelPending();
  for (NavAgent* a : impl_->agents) a->index_ = -1;
  impl_->Clear();
  impl_->tileHash.clear();
  impl_->tileCache.clear();
}

bool NavMesh::IsBuilt() const {
  return EnsureBuilt();
}
int NavMesh::PolygonCount() const {
  EnsureBuilt();
  return impl_->polygons;
}
dtCrowd* NavMesh::Crowd() const {
  FinishPending();
  return impl_->crowd;
}
dtNavMeshQuery* NavMesh::Query() const {
  FinishPending();
  return impl_->query;
}

namespace {

// Owns the intermediate Recast data of one tile's build.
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

constexpr int kTileCells = 64;  // a tile's side in cells (12.8 m at the default cell size)
constexpr int kMaxTiles = 4096;
constexpr int kMaxPolysPerTile = 1024;

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}


float TileWorldSize(const NavMeshSettings& s) {
  return static_cast<float>(kTileCells) * s.cellSize;
}

float TileOrigin(const NavMeshSettings& s) {  // x and z where tile 0 starts
  return -0.5f * TileWorldSize(s);
}

int BorderCells(const NavMeshSettings& s) {
  return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
}

}  // namespace

// The static level geometry, binned by the tiles it touches (with the border each tile's
// build reads), and a fingerprint of what each tile is made from.
struct NavMesh::Geometry {
  struct Tile {
    std::vector<int> triangles;  // numbers of the triangles it reads
    uint64_t hash = 0;
    float ymin = 0.f, ymax = 0.f;
  };
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  std::map<std::pair<int, int>, Tile> tiles;
};

NavMesh::Geometry NavMesh::GatherGeometry() const {
  Geometry g;
  for (Collider* c : PhysicsWorld::Get().StaticColliders()) c->AppendTriangles(g.vertices, g.indices);
  const float tile = TileWorldSize(settings), origin = TileOrigin(settings);
  const float border = static_cast<float>(BorderCells(settings)) * settings.cellSize;
  const int triangles = static_cast<int>(g.indices.size() / 3);
  for (int t = 0; t < triangles; ++t) {
    const Vec3& a = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(3 * t)])];
    const Vec3& b = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(3 * t + 1)])];
    const Vec3& c = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(3 * t + 2)])];
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c)) continue;
    const float x0 = std::min({a.x, b.x, c.x}) - border, x1 = std::max({a.x, b.x, c.x}) + border;
    const float z0 = std::min({a.z, b.z, c.z}) - border, z1 = std::max({a.z, b.z, c.z}) + border;
    const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    const int tx0 = static_cast<int>(std::floor((x0 - origin) / tile));
    const int tx1 = static_cast<int>(std::floor((x1 - origin) / tile));
    const int tz0 = static_cast<int>(std::floor((z0 - origin) / tile));
    const int tz1 = static_cast<int>(std::floor((z1 - origin) / tile));
    for (int tz = tz0; tz <= tz1; ++tz) {
      for (int tx = tx0; tx <= tx1; ++tx) {
        Geometry::Tile& tl = g.tiles[{tx, tz}];
        if (tl.triangles.empty()) {
          tl.ymin = y0;
          tl.ymax = y1;
        }
        tl.ymin = std::min(tl.ymin, y0);
        tl.ymax = std::max(tl.ymax, y1);
        tl.triangles.push_back(t);
        for (const Vec3* v : {&a, &b, &c}) tl.hash = Mix(Mix(Mix(tl.hash, Bits(v->x)), Bits(v->y)), Bits(v->z));
      }
    }
  }
  // Where the tile is is part of what it is made from (the cache below is keyed by it).
  for (auto& [key, tl] : g.tiles)
    tl.hash = Mix(Mix(tl.hash, static_cast<uint32_t>(key.first)), static_cast<uint32_t>(key.second));
  return g;
}

// One tile's Detour data as a bake left it.
struct NavMesh::BakedTile {
  int tx = 0, tz = 0;
  bool ok = false;
  std::vector<unsigned char> data;  // empty: nothing walkable there
};

namespace {

// Recast's steps for one tile, from the geometry and settings alone: tiles bake on any
// thread, in any order, to the same bytes.
template <class Tile>
bool BakeTile(const NavMeshSettings& s, const std::vector<Vec3>& vertices, const std::vector<int>& indices,
              const Tile& tl, int tx, int tz, std::vector<unsigned char>& out) {
  const float tile = TileWorldSize(s);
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
  cfg.tileSize = kTileCells;
  cfg.borderSize = BorderCells(s);
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
  const float origin = TileOrigin(s);
  cfg.bmin[0] = origin + static_cast<float>(tx) * tile - pad;
  // Heights are cut into cells on one world-wide grid, so every tile (and every rebuild of
  // one) puts a floor in the same cell whatever else the tile holds.
  cfg.bmin[1] = std::floor((tl.ymin - 1.f) / cfg.ch) * cfg.ch;
  cfg.bmin[2] = origin + static_cast<float>(tz) * tile - pad;
  cfg.bmax[0] = origin + static_cast<float>(tx + 1) * tile + pad;
  cfg.bmax[1] = tl.ymax + s.agentHeight + 1.f;
  cfg.bmax[2] = origin + static_cast<float>(tz + 1) * tile + pad;

  std::vector<int> tris;
  tris.reserve(tl.triangles.size() * 3);
  for (int t : tl.triangles)
    for (int k = 0; k < 3; ++k) tris.push_back(indices[static_cast<size_t>(3 * t + k)]);
  const float* verts = &vertices[0].x;
  const int nv = static_cast<int>(vertices.size());
  const int nt = static_cast<int>(tris.size() / 3);

  RecastBuild b;
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  bool ok = rcCreateHeightfield(&b.ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  if (ok) {
    rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
    ok = rcRasterizeTriangles(&b.ctx, verts, nv, tris.data(), areas.data(), nt, *b.solid, cfg.walkableClimb);
  }
  if (ok) {
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.solid);
    ok = rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf) &&
         rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.chf) && rcBuildDistanceField(&b.ctx, *b.chf) &&
         rcBuildRegions(&b.ctx, *b.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) &&
         rcBuildContours(&b.ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset) &&
         rcBuildPolyMesh(&b.ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh) &&
         rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *b.dmesh);
  }
  if (!ok) return false;
  out.clear();
  if (b.pmesh->npolys == 0) return true;  // nothing walkable here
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
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  rcVcopy(params.bmin, b.pmesh->bmin);
  rcVcopy(params.bmax, b.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

// The cache file of a scene's mesh: the Detour data of every tile, under a key over all that
// the bake reads (the settings, each tile's place and geometry, Detour's data version), with
// a checksum over the whole. A file that does not match, to the last byte, is not used.
constexpr char kCacheMagic[8] = {'S', 'Y', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kCacheFormat = 1;

uint64_t Checksum(const unsigned char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

template <class T>
void Put(std::vector<unsigned char>& out, T v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

struct CacheReader {
  const std::vector<unsigned char>& bytes;
  size_t at = 0;
  size_t end = 0;
  bool ok = true;
  template <class T>
  T Get() {
    T v{};
    if (!ok || end - at < sizeof v) {
      ok = false;
      return v;
    }
    std::memcpy(&v, bytes.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
};

}  // namespace

// Tiles baking on worker threads. Each thread takes the next tile not yet taken; the one
// who waits for the result bakes along. The geometry and settings are its own copies, so the
// scene goes on while it runs.
struct NavMesh::Bake {
  NavMeshSettings settings;
  Geometry geometry;
  std::vector<BakedTile> tiles;  // in the mesh's tile order
  std::atomic<size_t> next{0};
  std::atomic<size_t> baked{0};
  std::atomic<bool> cancelled{false};
  std::vector<std::thread> workers;
  // The cache: read by whoever works first, written by whoever bakes the last tile.
  std::string cachePath;  // empty: none
  uint64_t key = 0;
  std::once_flag cacheRead;
  bool fromCache = false;
  std::string refused;  // why a cache file there was not used

  Bake(const NavMeshSettings& s, Geometry g, std::vector<BakedTile> todo)
      : settings(s), geometry(std::move(g)), tiles(std::move(todo)) {}
  ~Bake() {
    cancelled = true;
    Join();
  }
  // `helpers` threads besides the caller's (none when there is at most one tile to bake).
  void Start(unsigned helpers) {
    const size_t extra = std::min<size_t>(helpers, tiles.size() > 0 ? tiles.size() - 1 : 0);
    for (size_t i = 0; i < extra; ++i) workers.emplace_back([this] { Work(); });
  }
  void Work() {
    if (!cachePath.empty()) std::call_once(cacheRead, [this] { ReadCache(); });
    for (size_t i = next++; i < tiles.size() && !cancelled; i = next++) {
      BakedTile& t = tiles[i];
      const Geometry::Tile& tl = geometry.tiles.at({t.tx, t.tz});
      t.ok = BakeTile(settings, geometry.vertices, geometry.indices, tl, t.tx, t.tz, t.data);
      if (++baked == tiles.size()) WriteCache();
    }
  }
  void ReadCache() {
    std::error_code ec;
    const auto status = std::filesystem::status(cachePath, ec);
    if (!std::filesystem::exists(status)) return;  // none yet
    if (!std::filesystem::is_regular_file(status)) {
      refused = "not a file";
      return;
    }
    // A scene's tiles are tens of kilobytes; anything far larger is not one of ours.
    const auto size = std::filesystem::file_size(cachePath, ec);
    if (ec || size > (64u << 20)) {
      refused = ec ? "cannot be read" : "far too large";
      return;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    std::FILE* f = std::fopen(cachePath.c_str(), "rb");
    const bool read = f && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    if (!read) {
      refused = "cannot be read";
      return;
    }
    if (bytes.size() < sizeof kCacheMagic + sizeof(uint64_t) ||
        std::memcmp(bytes.data(), kCacheMagic, sizeof kCacheMagic) != 0) {
      refused = "not a navmesh cache";
      return;
    }
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    if (sum != Checksum(bytes.data(), body)) {
      refused = "damaged (checksum)";
      return;
    }
    CacheReader r{bytes, sizeof kCacheMagic, body};
    if (r.Get<uint32_t>() != kCacheFormat || r.Get<uint32_t>() != DT_NAVMESH_VERSION) {
      refused = "another format";
      return;
    }
    if (r.Get<uint64_t>() != key || r.Get<uint32_t>() != tiles.size() || !r.ok) {
      refused = "made from other geometry or settings";
      return;
    }
    std::vector<std::vector<unsigned char>> data(tiles.size());
    for (size_t i = 0; i < tiles.size() && r.ok; ++i) {
      const int32_t tx = r.Get<int32_t>(), tz = r.Get<int32_t>();
      const uint64_t hash = r.Get<uint64_t>();
      const uint32_t size = r.Get<uint32_t>();
      if (!r.ok || tx != tiles[i].tx || tz != tiles[i].tz || hash != geometry.tiles.at({tx, tz}).hash ||
          size > r.end - r.at) {
        r.ok = false;
        break;
      }
      data[i].assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(r.at + size));
      r.at += size;
    }
    if (!r.ok || r.at != r.end) {
      refused = "made from other geometry or settings";
      return;
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
      tiles[i].ok = true;
      tiles[i].data = std::move(data[i]);
    }
    next = tiles.size();  // nothing left to bake
    fromCache = true;
  }
  // A cache that cannot be written is only made again next time.
  void WriteCache() {
    if (cachePath.empty() || cancelled) return;
    for (const BakedTile& t : tiles)
      if (!t.ok) return;
    std::vector<unsigned char> out(kCacheMagic, kCacheMagic + sizeof kCacheMagic);
    Put(out, kCacheFormat);
    Put(out, static_cast<uint32_t>(DT_NAVMESH_VERSION));
    Put(out, key);
    Put(out, static_cast<uint32_t>(tiles.size()));
    for (const BakedTile& t : tiles) {
      Put(out, static_cast<int32_t>(t.tx));
      Put(out, static_cast<int32_t>(t.tz));
      Put(out, geometry.tiles.at({t.tx, t.tz}).hash);
      Put(out, static_cast<uint32_t>(t.data.size()));
      out.insert(out.end(), t.data.begin(), t.data.end());
    }
    Put(out, Checksum(out.data(), out.size()));
    // Whole or not at all: written aside, then renamed over the old one.
    const std::string part = cachePath + ".part" + std::to_string(::getpid());  // two runs on one directory
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !written) {
      std::error_code ec;
      std::filesystem::remove(part, ec);
      return;
    }
    std::error_code ec;
    std::filesystem::rename(part, cachePath, ec);
    if (ec) std::filesystem::remove(part, ec);
  }
  void Join() {
    for (std::thread& w : workers) w.join();
    workers.clear();
  }
  void Finish() {
    Work();
    Join();
  }
  static unsigned Helpers() {
    // A few threads: a scene's mesh is tens of tiles; the machine has other work (the frame).
    const unsigned n = std::thread::hardware_concurrency();
    return n > 1 ? std::min(n - 1, 3u) : 0u;
  }
};

void NavMesh::CancelPending() {
  impl_->pending.reset();
  impl_->standing.clear();
}

bool NavMesh::AddTileData(const std::vector<unsigned char>& cached) {
  if (cached.empty()) return true;  // nothing walkable there
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(cached.size()), DT_ALLOC_PERM));
  if (!data) return false;
  std::memcpy(data, cached.data(), cached.size());
  if (dtStatusFailed(impl_->mesh->addTile(data, static_cast<int>(cached.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return false;
  }
  return true;
}

bool NavMesh::PlaceTile(const Geometry& g, int tx, int tz, BakedTile* baked) {
  dtNavMesh* mesh = impl_->mesh;
  if (const dtMeshTile* old = mesh->getTileAt(tx, tz, 0)) mesh->removeTile(mesh->getTileRef(old), nullptr, nullptr);
  auto found = g.tiles.find({tx, tz});
  if (found == g.tiles.end()) return true;
  const Geometry::Tile& tl = found->second;
  // A tile made from exactly this geometry before (the site visited again, the door back
  // where it was) is not built twice.
  if (auto hit = impl_->tileCache.find(tl.hash); hit != impl_->tileCache.end()) return AddTileData(hit->second);
  if (!baked || !baked->ok) return false;
  return AddTileData(impl_->tileCache[tl.hash] = std::move(baked->data));
}

void NavMesh::CountPolygons() {
  int polygons = 0;
  const dtNavMesh* mesh = impl_->mesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (t && t->header) polygons += t->header->polyCount;
  }
  impl_->polygons = polygons;
}

bool NavMesh::Build() {
  return StartBuild() && FinishBuild();
}

bool NavMesh::StartBuild() {
  CancelPending();
  impl_->stale = false;
  for (NavAgent* a : impl_->agents) a->index_ = -1;
  impl_->Clear();
  impl_->tileHash.clear();
  impl_->tileCache.clear();  // the settings may have changed
  Geometry g = GatherGeometry();
  if (g.tiles.empty()) return false;
  std::vector<BakedTile> todo;
  todo.reserve(g.tiles.size());
  uint64_t key = 0;
  for (float v : {settings.cellSize, settings.cellHeight, settings.agentRadius, settings.agentHeight,
                  settings.agentMaxClimb, settings.agentMaxSlope})
    key = Mix(key, Bits(v));
  key = Mix(key, kTileCells);
  for (const auto& [at, tile] : g.tiles) {
    todo.push_back({at.first, at.second, false, {}});
    key = Mix(key, tile.hash);
  }
  for (NavAgent* a : impl_->agents) impl_->standing[a] = a->Now();
  impl_->pending = std::make_unique<Bake>(settings, std::move(g), std::move(todo));
  impl_->pending->key = key;
  impl_->pending->cachePath = CachePath();
  impl_->pending->Start(Bake::Helpers());
  return true;
}

std::string NavMesh::CachePath() const {
  Engine* e = Engine::CurrentOrNull();
  if (!e || e->Config().dataDir.empty()) return "";
  std::string name;
  for (char c : e->Scenes().ActiveName()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  if (name.empty()) return "";
  return (std::filesystem::path(e->Config().dataDir) / ("navmesh-" + name + ".cache")).string();
}

bool NavMesh::BuiltFromCache() const {
  FinishPending();
  return impl_->fromCache;
}

bool NavMesh::FinishBuild() {
  if (!impl_->pending) return impl_->mesh != nullptr;
  // Taken off first: what follows asks for the crowd, which must not wait for itself.
  std::unique_ptr<Bake> bake = std::move(impl_->pending);
  const auto standing = std::move(impl_->standing);
  impl_->standing.clear();
  bake->Finish();
  impl_->fromCache = bake->fromCache;
  if (!bake->refused.empty())
    Log::Debug("NavMesh: the cache " + bake->cachePath + " was not used (" + bake->refused + "); baked afresh");
  const Geometry& g = bake->geometry;
  const NavMeshSettings& s = bake->settings;
  dtNavMeshParams np{};
  // Tile (0, 0) is centred on the world origin, where scenes tend to put their middle.
  np.orig[0] = np.orig[2] = TileOrigin(s);
  np.orig[1] = 0.f;
  np.tileWidth = np.tileHeight = TileWorldSize(s);
  np.maxTiles = kMaxTiles;
  np.maxPolys = kMaxPolysPerTile;
  impl_->mesh = dtAllocNavMesh();
  if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(&np))) {
    impl_->Clear();
    Log::Warning("NavMesh: Detour rejected the mesh");
    return false;
  }
  bool failed = false;
  for (BakedTile& t : bake->tiles) {
    if (!PlaceTile(g, t.tx, t.tz, &t)) failed = true;
    impl_->tileHash[{t.tx, t.tz}] = g.tiles.at({t.tx, t.tz}).hash;
  }
  CountPolygons();
  Log::Debug("NavMesh: built " + std::to_string(impl_->tileHash.size()) + " tiles, " +
             std::to_string(impl_->polygons) + " polygons" + (impl_->fromCache ? " (from the cache)" : ""));
  if (failed) Log::Warning("NavMesh: building a tile failed");
  if (impl_->polygons == 0) {
    impl_->Clear();
    Log::Warning("NavMesh: nothing walkable in the scene's static geometry");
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
  std::vector<NavAgent*> agents = impl_->agents;
  for (NavAgent* a : agents) {
    if (auto s = standing.find(a); s != standing.end())
      a->AddToCrowd(s->second);
    else
      a->AddToCrowd();
  }
  return true;
}

int NavMesh::Update() {
  return UpdateTiles(nullptr);
}

int NavMesh::UpdateAround(const Vec3& a, const Vec3& b, float margin) {
  if (!IsFinite(a) || !IsFinite(b) || !std::isfinite(margin)) return UpdateTiles(nullptr);
  FinishPending();
  const float tile = TileWorldSize(settings), origin = TileOrigin(settings);
  const auto index = [&](float v) { return static_cast<int>(std::floor((v - origin) / tile)); };
  const TileBox box{index(std::min(a.x, b.x) - margin), index(std::max(a.x, b.x) + margin),
                    index(std::min(a.z, b.z) - margin), index(std::max(a.z, b.z) + margin)};
  return UpdateTiles(&box);
}

int NavMesh::UpdateTiles(const TileBox* only) {
  FinishPending();
  if (impl_->stale || !impl_->mesh) return Build() ? 1 : 0;
  Geometry g = GatherGeometry();
  const auto inside = [only](const std::pair<int, int>& key) {
    return !only || (key.first >= only->x0 && key.first <= only->x1 && key.second >= only->z0 &&
                     key.second <= only->z1);
  };
  std::vector<std::pair<int, int>> changed;
  for (const auto& [key, tile] : g.tiles) {
    if (!inside(key)) continue;
    auto old = impl_->tileHash.find(key);
    if (old == impl_->tileHash.end() || old->second != tile.hash) changed.push_back(key);
  }
  for (const auto& [key, hash] : impl_->tileHash)
    if (inside(key) && !g.tiles.count(key)) changed.push_back(key);
  if (changed.empty()) return 0;
  // What no earlier geometry made is baked now, in parallel, and waited for.
  std::vector<BakedTile> todo;
  for (const auto& key : changed)
    if (auto t = g.tiles.find(key); t != g.tiles.end() && !impl_->tileCache.count(t->second.hash))
      todo.push_back({key.first, key.second, false, {}});
  Bake bake(settings, std::move(g), std::move(todo));
  bake.Start(Bake::Helpers());
  bake.Finish();
  std::map<std::pair<int, int>, BakedTile*> baked;
  for (BakedTile& t : bake.tiles) baked[{t.tx, t.tz}] = &t;
  // Agents stand on polygons of the old tiles: off the crowd while they change, then back.
  std::vector<NavAgent*> agents = impl_->agents;
  for (NavAgent* a : agents) a->RemoveFromCrowd();
  bool failed = false;
  for (const auto& key : changed) {
    auto b = baked.find(key);
    if (!PlaceTile(bake.geometry, key.first, key.second, b == baked.end() ? nullptr : b->second)) failed = true;
    if (auto h = bake.geometry.tiles.find(key); h != bake.geometry.tiles.end())
      impl_->tileHash[key] = h->second.hash;
    else
      impl_->tileHash.erase(key);
  }
  if (failed) Log::Warning("NavMesh: rebuilding a tile failed");
  Log::Debug("NavMesh: rebuilt " + std::to_string(changed.size()) + " of " + std::to_string(impl_->tileHash.size()) +
             " tiles");
  CountPolygons();
  for (NavAgent* a : agents) a->AddToCrowd();
  return static_cast<int>(changed.size());
}

namespace {

bool IsZero(const float* v) { return v[0] == 0.f && v[1] == 0.f && v[2] == 0.f; }

}  // namespace

// Nobody has anywhere to go, nobody moves and nobody stands inside another: an update would
// sample each agent's standstill, find it and leave every position as it is (the obstacle
// sampling alone costs more than the rest of the frame). Only the replan clocks would run on,
// which the caller keeps.
bool NavMesh::CrowdAtRest(std::vector<dtCrowdAgent*>& walking) const {
  dtCrowd& crowd = *impl_->crowd;
  walking.clear();
  for (const NavAgent* a : impl_->agents) {
    if (a->index_ < 0) continue;
    dtCrowdAgent* ag = crowd.getEditableAgent(a->index_);
    if (!ag || !ag->active) continue;
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) return false;
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    if (ag->targetState != DT_CROWDAGENT_TARGET_NONE || !IsZero(ag->vel) || !IsZero(ag->dvel)) return false;
    // Standing on a polygon that went away: the update places it afresh.
    if (!crowd.getNavMeshQuery()->isValidPolyRef(ag->corridor.getFirstPoly(), crowd.getFilter(ag->params.queryFilterType)))
      return false;
    walking.push_back(ag);
  }
  for (size_t i = 0; i < walking.size(); ++i)
    for (size_t j = i + 1; j < walking.size(); ++j) {
      const float dx = walking[i]->npos[0] - walking[j]->npos[0], dz = walking[i]->npos[2] - walking[j]->npos[2];
      const float reach = walking[i]->params.radius + walking[j]->params.radius;
      if (dx * dx + dz * dz <= reach * reach) return false;  // the crowd would push them apart
    }
  return true;
}

void NavMesh::FixedStep(float dt) {
  // A crowd without agents moves nothing: the mesh may bake on.
  if (impl_->pending && impl_->agents.empty()) return;
  FinishPending();
  if (!impl_->crowd) return;
  std::vector<NavAgent*> agents = impl_->agents;
  for (NavAgent* a : agents) a->BeforeCrowdUpdate(dt);
  if (CrowdAtRest(impl_->resting)) {
    for (dtCrowdAgent* ag : impl_->resting) ag->targetReplanTime += dt;
  } else {
    impl_->crowd->update(dt, nullptr);
  }
  for (NavAgent* a : agents) a->AfterCrowdUpdate();
}

bool NavMesh::SamplePosition(const Vec3& position, float maxDistance, Vec3& result) const {
  EnsureBuilt();
  if (!impl_->query || !IsFinite(position) || !std::isfinite(maxDistance)) return false;
  const float ext[3] = {maxDistance, std::max(maxDistance, settings.agentHeight), maxDistance};
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, ext, &filter, &ref, nearest)) || !ref)
    return false;
  // Detour picks among polygons whose bounds reach the search box; the nearest point of a
  // long thin one can still lie far outside it.
  const float dx = nearest[0] - position.x, dz = nearest[2] - position.z;
  if (dx * dx + dz * dz > maxDistance * maxDistance || std::fabs(nearest[1] - position.y) > ext[1]) return false;
  result = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  EnsureBuilt();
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
