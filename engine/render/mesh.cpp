/*
 * Generates solid shapes as indexed triangle lists and shares them between callers through a keyed
 * cache. A shape function turns its arguments into a key and hands Cached a closure; nothing is
 * generated until an accessor goes through Mesh::Made, which runs that closure. The closure fills
 * a MeshBuilder, directly or through Revolve and Cap, and Build adds the smoothed normals and
 * returns the finished mesh. The outer mesh keeps that result and forwards reads of name, geometry
 * and bounds to it.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {
// Ids start at 1, and the counter is atomic because meshes may be constructed on several threads
// at once. A lazy mesh and the mesh it makes each take one.
std::atomic<uint64_t> g_nextMeshId{1};

// Shortest round-trip digits: as exact as the float, and far cheaper than printf's.
std::string Key(const char* kind, std::initializer_list<float> values) {
  std::string k = kind;
  char digits[32];
  for (float v : values) {
    k += ':';
    // to_chars writes no terminator, so the end pointer it returns bounds the append. A default
    // cylinder gets "cyl:0.5:1:24".
    k.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
  }
  return k;
}
}  // namespace

MeshPtr meshes::Cached(const std::string& key, std::function<MeshPtr()> make) {
  static std::mutex m;
  // Weak pointers let a mesh die with its last user. The key stays behind with an expired entry,
  // which the next request for it refills.
  static std::map<std::string, std::weak_ptr<const Mesh>> cache;
  {
    std::lock_guard<std::mutex> lock(m);
    if (auto it = cache.find(key); it != cache.end()) {
      if (auto p = it->second.lock()) return p;
    }
  }
  // Made when first read, outside the lock (a composed mesh asks the cache for its parts).
  MeshPtr p = std::make_shared<const Mesh>(make);
  std::lock_guard<std::mutex> lock(m);
  // The slot has to be checked again because the lock was released in between. Losing the race is
  // cheap: the spare mesh has not run its closure and is just dropped.
  std::weak_ptr<const Mesh>& slot = cache[key];
  if (auto first = slot.lock()) return first;  // another thread built it meanwhile
  slot = p;
  return p;
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
    : name_(std::move(name)),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      id_(g_nextMeshId++) {
  // Seeding from the first vertex keeps the box tight for a mesh that does not contain the origin.
  // With no vertices both corners stay at zero.
  if (!vertices_.empty()) min_ = max_ = vertices_[0].position;
  for (auto& v : vertices_) {
    min_ = glm::min(min_, v.position);
    max_ = glm::max(max_, v.position);
  }
}

// Id() answers from this outer mesh without making anything, so the id is the same before and
// after the first read.
Mesh::Mesh(std::function<MeshPtr()> make) : id_(g_nextMeshId++), make_(std::move(make)) {}

const Mesh& Mesh::Made() const {
  // Threads that read at the same moment wait here until one of them has finished making. If make_
  // returns null, the reads fall back to this mesh's own empty data. Only one level is followed,
  // so make_ must return a mesh that holds its vertices itself, as Build's result does.
  std::call_once(once_, [this] {
    if (!make_) return;
    made_ = make_();
    make_ = nullptr;
  });
  return made_ ? *made_ : *this;
}

uint32_t MeshBuilder::Vertex(const Vec3& p, const Vec3& n) {
  // The second n only fills smoothNormal until Build replaces it.
  v_.push_back({p, n, n});
  return static_cast<uint32_t>(v_.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  i_.insert(i_.end(), {a, b, c});
}

void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  // The normal follows the a-b-c winding, so these three corners must not lie on one line. The
  // quad gets four vertices of its own, which keeps the edge to a neighbouring quad hard in
  // lighting; Build later joins them for the smooth normals only.
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  uint32_t ia = Vertex(a, n), ib = Vertex(b, n), ic = Vertex(c, n), id = Vertex(d, n);
  Triangle(ia, ib, ic);
  Triangle(ia, ic, id);
}

MeshPtr MeshBuilder::Build(std::string name) {
  // Smooth normals: average the normals of every vertex at (nearly) the same position.
  std::map<std::tuple<int, int, int>, Vec3> sums;
  auto key = [](const Vec3& p) {
    return std::make_tuple(static_cast<int>(std::lround(p.x * 1e4f)),
                           static_cast<int>(std::lround(p.y * 1e4f)),
                           static_cast<int>(std::lround(p.z * 1e4f)));
  };
  // Positions are matched on a 0.0001 grid. At a box corner three vertices add (1,0,0), (0,1,0)
  // and (0,0,1), and each of them gets about (0.577, 0.577, 0.577).
  for (auto& v : v_) sums[key(v.position)] += v.normal;
  for (auto& v : v_) {
    Vec3 s = sums[key(v.position)];
    float len = glm::length(s);
    // Opposite normals can cancel to nothing, which has no direction to normalise, so the vertex
    // then keeps its face normal.
    v.smoothNormal = len > 1e-6f ? s / len : v.normal;
  }
  // The vertex and index lists are moved out, so a builder serves for one mesh.
  return std::make_shared<const Mesh>(std::move(name), std::move(v_), std::move(i_));
}

namespace meshes {

MeshPtr Box(const Vec3& size) {
  // Capturing by value copies the vector behind the size reference. The closure may run long after
  // the caller's argument is gone, so a reference capture would dangle.
  return Cached(Key("box", {size.x, size.y, size.z}), [=] {
    Vec3 h = size * 0.5f;
    MeshBuilder b;
    // +X, -X, +Y, -Y, +Z, -Z
    b.Quad({h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z});
    b.Quad({-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z});
    b.Quad({-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z});
    b.Quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z});
    b.Quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z});
    b.Quad({h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z});
    return b.Build("Box");
  });
}

MeshPtr RoundedBox(const Vec3& size, float radius, int segments) {
  return Cached(Key("rbox", {size.x, size.y, size.z, radius, static_cast<float>(segments)}), [=] {
    // Each face is a grid whose rows and columns crowd into the rounded band at its edges;
    // a grid point p on the box surface moves to q + r * normalize(p - q), q being p clamped
    // to the box shrunk by the radius. Edges and corners round alike.
    Vec3 h = size * 0.5f;
    // The radius stops at half the shortest side: size (2, 1, 2) with radius 0.8 gives r = 0.5 and
    // inner = (0.5, 0, 0.5). Sides must not be negative, or the clamp range is inverted.
    float r = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
    Vec3 inner = h - Vec3(r);
    int segs = std::max(1, segments);
    // Gives 2 * (segs + 1) ascending positions along one axis. With segs = 3 the upper half is in,
    // in + 0.5r, in + 0.866r and in + r, and the lower half mirrors it; the flat middle is the
    // single step from -in to in.
    auto coords = [&](float in) {
      std::vector<float> c;
      for (int k = segs; k >= 0; --k)
        c.push_back(
            -(in + r * std::sin(glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(segs))));
      for (int k = 0; k <= segs; ++k)
        c.push_back(in +
                    r * std::sin(glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(segs)));
      return c;
    };
    // Face normal axis, then the two in-plane axes (u x v = normal).
    struct Face {
      int n, u, v;
      float sign;
    } faces[] = {{0, 2, 1, 1.f}, {0, 1, 2, -1.f}, {1, 0, 2, -1.f},
                 {1, 2, 0, 1.f}, {2, 0, 1, 1.f},  {2, 1, 0, -1.f}};
    MeshBuilder b;
    for (auto& f : faces) {
      std::vector<float> cu = coords(inner[f.u]), cv = coords(inner[f.v]);
      if (f.sign < 0.f) std::reverse(cu.begin(), cu.end());
      // The rows of the table come out as +X, -X, +Y, -Y, +Z, -Z. The two Y rows store the
      // opposite sign, which is turned round here: {1, 0, 2, -1} faces +Y.
      Vec3 faceN(0.f);
      faceN[f.n] = 1.f;
      faceN *= (f.n == 1 ? -f.sign : f.sign);
      std::vector<uint32_t> ids;
      for (float v : cv) {
        for (float u : cu) {
          Vec3 p;
          p[f.n] = faceN[f.n] * h[f.n];
          p[f.u] = u;
          p[f.v] = v;
          // Along the face normal p lies r beyond inner, and in the outermost column it lies r
          // beyond along u as well. The normal there leans 45 degrees, exactly where the
          // neighbouring face ends too, so the faces meet without a gap.
          Vec3 q = glm::clamp(p, -inner, inner);
          Vec3 d = p - q;
          // With r = 0 the point is its own clamp and d is zero, so the flat face normal stands in
          // and the result is a sharp box.
          Vec3 n = glm::length(d) > 1e-6f ? glm::normalize(d) : faceN;
          ids.push_back(b.Vertex(q + n * r, n));
        }
      }
      size_t w = cu.size();
      for (size_t j = 0; j + 1 < cv.size(); ++j) {
        for (size_t i = 0; i + 1 < w; ++i) {
          uint32_t a = ids[j * w + i], c = ids[j * w + i + 1], d = ids[(j + 1) * w + i + 1],
                   e = ids[(j + 1) * w + i];
          Vec3 pa = b.Position(a), pc = b.Position(c), pd = b.Position(d);
          // Keep the winding counter-clockwise seen from outside whatever the axis order.
          if (glm::dot(glm::cross(pc - pa, pd - pa), faceN) >= 0.f) {
            b.Triangle(a, c, d);
            b.Triangle(a, d, e);
          } else {
            b.Triangle(a, d, c);
            b.Triangle(a, e, d);
          }
        }
      }
    }
    return b.Build("RoundedBox");
  });
}

namespace {
// A surface of revolution around Y from a profile of (radius, y, normal radial, normal y)
// points; each profile segment is smooth-shaded around the axis.
struct ProfilePoint {
  float r, y;
  Vec2 n;  // (radial, up)
};
// Each profile segment gets its own two rings of vertices, so normals may jump between segments.
// The angle runs from +X towards -Z, and the last column repeats the first to close the seam: 24
// segments make 50 vertices and 48 triangles per profile segment. The segment count divides the
// angle, so it must not be zero.
void Revolve(MeshBuilder& b, const std::vector<ProfilePoint>& profile, int segments) {
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const ProfilePoint& p0 = profile[k];
    const ProfilePoint& p1 = profile[k + 1];
    uint32_t start = 0;
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 dir(std::cos(a), 0.f, -std::sin(a));
      uint32_t i0 =
          b.Vertex(dir * p0.r + Vec3(0, p0.y, 0), glm::normalize(dir * p0.n.x + Vec3(0, p0.n.y, 0)));
      b.Vertex(dir * p1.r + Vec3(0, p1.y, 0), glm::normalize(dir * p1.n.x + Vec3(0, p1.n.y, 0)));
      if (s == 0) start = i0;
    }
    for (int s = 0; s < segments; ++s) {
      uint32_t a = start + static_cast<uint32_t>(2 * s);
      // a: p0 at angle s, a+1: p1 at s, a+2: p0 at s+1, a+3: p1 at s+1
      if (p0.y <= p1.y) {
        // On a rising segment, bottom edge then up turns counter-clockwise seen from outside; a
        // falling segment needs the reverse order.
        b.Triangle(a, a + 2, a + 3);
        b.Triangle(a, a + 3, a + 1);
      } else {
        b.Triangle(a, a + 3, a + 2);
        b.Triangle(a, a + 1, a + 3);
      }
    }
  }
}
// A fan around a centre vertex. The rim uses the same angles as Revolve, so Build finds both at
// one position and blends side and cap into a slanted smooth normal.
void Cap(MeshBuilder& b, float r, float y, bool up, int segments) {
  Vec3 n(0, up ? 1.f : -1.f, 0);
  uint32_t c = b.Vertex({0, y, 0}, n);
  uint32_t first = 0;
  for (int s = 0; s <= segments; ++s) {
    float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    uint32_t i = b.Vertex({std::cos(a) * r, y, -std::sin(a) * r}, n);
    if (s == 0) first = i;
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = first + static_cast<uint32_t>(s);
    if (up)
      b.Triangle(c, a, a + 1);
    else
      b.Triangle(c, a + 1, a);
  }
}
}  // namespace

MeshPtr Cylinder(float radius, float height, int segments) {
  return Cached(Key("cyl", {radius, height, static_cast<float>(segments)}), [=] {
    MeshBuilder b;
    float h = height * 0.5f;
    Revolve(b, {{radius, -h, {1, 0}}, {radius, h, {1, 0}}}, segments);
    Cap(b, radius, h, true, segments);
    Cap(b, radius, -h, false, segments);
    return b.Build("Cylinder");
  });
}

MeshPtr Cone(float radius, float height, int segments) {
  return Cached(Key("cone", {radius, height, static_cast<float>(segments)}), [=] {
    MeshBuilder b;
    float h = height * 0.5f;
    // The side runs along (-radius, height) in the profile, and (height, radius) is perpendicular
    // to it. Radius 0.5 and height 1 give about (0.894, 0.447).
    Vec2 n = glm::normalize(Vec2(height, radius));
    Revolve(b, {{radius, -h, n}, {0.0001f, h, n}}, segments);
    Cap(b, radius, -h, false, segments);
    return b.Build("Cone");
  });
}

MeshPtr Sphere(float radius, int segments, int rings) {
  return Cached(Key("sphere", {radius, static_cast<float>(segments), static_cast<float>(rings)}), [=] {
    MeshBuilder b;
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= rings; ++i) {
      // Latitude climbs from -90 to +90 degrees, so y rises along the profile. With 16 rings,
      // point 8 is the equator.
      float t = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
      // Rounding can make the cosine at a pole slightly negative, which would put the ring on the
      // far side of the axis; the floor prevents that.
      prof.push_back(
          {std::max(1e-4f, std::cos(t) * radius), std::sin(t) * radius, {std::cos(t), std::sin(t)}});
    }
    Revolve(b, prof, segments);
    return b.Build("Sphere");
  });
}

MeshPtr Capsule(float radius, float height, int segments) {
  return Cached(Key("capsule", {radius, height, static_cast<float>(segments)}), [=] {
    MeshBuilder b;
    // Half the length of the straight part: radius 0.5 and height 2 leave 0.5, so the top lies at
    // 0.5 + 0.5 = 1. A height below twice the radius gives a plain sphere, taller than asked.
    float half = std::max(0.f, height * 0.5f - radius);
    std::vector<ProfilePoint> prof;
    int rings = std::max(4, segments / 3);
    for (int i = 0; i <= rings; ++i) {
      float t =
          -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
      prof.push_back(
          {std::max(1e-4f, std::cos(t) * radius), std::sin(t) * radius - half, {std::cos(t), std::sin(t)}});
    }
    // The lower half ended at (radius, -half) and this one starts at (radius, +half), both with a
    // horizontal normal, so the segment between them forms the straight wall.
    for (int i = 0; i <= rings; ++i) {
      float t = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
      prof.push_back(
          {std::max(1e-4f, std::cos(t) * radius), std::sin(t) * radius + half, {std::cos(t), std::sin(t)}});
    }
    Revolve(b, prof, segments);
    return b.Build("Capsule");
  });
}

MeshPtr Plane(const Vec2& size) {
  return Cached(Key("plane", {size.x, size.y}), [=] {
    MeshBuilder b;
    Vec2 h = size * 0.5f;
    // Starting at +Z and going round by +X makes the cross product in Quad point to +Y.
    b.Quad({-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, {-h.x, 0, -h.y});
    return b.Build("Plane");
  });
}

}  // namespace meshes
}  // namespace engine
