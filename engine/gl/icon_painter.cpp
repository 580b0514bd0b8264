#include "engine/gl/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/ui/icons.h"

namespace engine {
namespace {

ImU32 Shade(ImU32 c, float f) {
  ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
  auto ch = [f](float x) { return std::clamp(f >= 1.f ? x + (1.f - x) * (f - 1.f) : x * f, 0.f, 1.f); };
  return ImGui::ColorConvertFloat4ToU32(ImVec4(ch(v.x), ch(v.y), ch(v.z), v.w));
}

// Maps the icon's unit square (y down) onto the screen, rotated about its centre.
struct Pen {
  ImDrawList* dl;
  ImVec2 c;
  float s, cs, sn;
  ImVec2 P(float x, float y) const {
    float lx = (x - 0.5f) * s, ly = (y - 0.5f) * s;
    return ImVec2(c.x + lx * cs + ly * sn, c.y - lx * sn + ly * cs);
  }
  void Poly(std::initializer_list<ImVec2> unit, ImU32 col) const {
    std::vector<ImVec2> pts;
    for (auto& u : unit) pts.push_back(P(u.x, u.y));
    dl->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
  }
  void Rect(float x0, float y0, float x1, float y1, ImU32 col) const {
    Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, col);
  }
  void Circle(float x, float y, float r, ImU32 col) const { dl->AddCircleFilled(P(x, y), r * s, col, 32); }
  void Ellipse(float x, float y, float rx, float ry, ImU32 col) const {
    ImVec2 pts[24];
    for (int i = 0; i < 24; ++i) {
      float a = static_cast<float>(i) * 6.2831853f / 24.f;
      pts[i] = P(x + std::cos(a) * rx, y + std::sin(a) * ry);
    }
    dl->AddConvexPolyFilled(pts, 24, col);
  }
  void Ring(float x, float y, float r, float t, ImU32 col) const {
    dl->AddCircle(P(x, y), r * s, col, 32, t * s);
  }
  void Line(std::initializer_list<ImVec2> unit, float t, ImU32 col) const {
    std::vector<ImVec2> pts;
    for (auto& u : unit) pts.push_back(P(u.x, u.y));
    dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), col, 0, t * s);
  }
};

void Coin(const Pen& p, ImU32 c) {
  p.Circle(0.5f, 0.5f, 0.46f, Shade(c, 0.7f));
  p.Circle(0.5f, 0.5f, 0.40f, c);
  p.Ring(0.5f, 0.5f, 0.31f, 0.05f, Shade(c, 0.75f));
  p.Rect(0.45f, 0.3f, 0.55f, 0.7f, Shade(c, 0.7f));
  p.Line({{0.62f, 0.38f}, {0.4f, 0.38f}, {0.4f, 0.5f}, {0.6f, 0.5f}, {0.6f, 0.62f}, {0.38f, 0.62f}}, 0.07f,
         Shade(c, 0.7f));
}

void Energy(const Pen& p, ImU32 c) {
  p.Poly({{0.64f, 0.03f}, {0.2f, 0.58f}, {0.56f, 0.58f}}, c);
  p.Poly({{0.44f, 0.42f}, {0.8f, 0.42f}, {0.34f, 0.97f}}, c);
}

void Paper(const Pen& p, ImU32 c) {
  p.Poly({{0.2f, 0.06f}, {0.62f, 0.06f}, {0.8f, 0.24f}, {0.8f, 0.94f}, {0.2f, 0.94f}}, c);
  p.Poly({{0.62f, 0.06f}, {0.8f, 0.24f}, {0.62f, 0.24f}}, Shade(c, 0.7f));
  for (float y : {0.42f, 0.56f, 0.7f}) p.Rect(0.3f, y, 0.7f, y + 0.05f, Shade(c, 0.6f));
}

void Plastic(const Pen& p, ImU32 c) {
  p.Rect(0.4f, 0.04f, 0.6f, 0.13f, Shade(c, 0.6f));
  p.Rect(0.43f, 0.12f, 0.57f, 0.24f, c);
  p.Poly({{0.3f, 0.4f}, {0.43f, 0.22f}, {0.57f, 0.22f}, {0.7f, 0.4f}}, c);
  p.Rect(0.3f, 0.39f, 0.7f, 0.96f, c);
  p.Rect(0.3f, 0.55f, 0.7f, 0.75f, Shade(c, 1.4f));
}

void Metal(const Pen& p, ImU32 c) {
  p.Rect(0.24f, 0.16f, 0.76f, 0.86f, c);
  p.Ellipse(0.5f, 0.16f, 0.26f, 0.07f, Shade(c, 1.3f));
  p.Ellipse(0.5f, 0.86f, 0.26f, 0.07f, c);
  for (float x : {0.36f, 0.5f, 0.64f}) p.Rect(x - 0.02f, 0.3f, x + 0.02f, 0.76f, Shade(c, 0.7f));
}

void Wood(const Pen& p, ImU32 c) {
  p.Rect(0.08f, 0.3f, 0.74f, 0.74f, c);
  p.Rect(0.08f, 0.42f, 0.7f, 0.45f, Shade(c, 0.7f));
  p.Rect(0.08f, 0.58f, 0.7f, 0.61f, Shade(c, 0.7f));
  p.Circle(0.74f, 0.52f, 0.22f, Shade(c, 1.35f));
  p.Ring(0.74f, 0.52f, 0.13f, 0.035f, Shade(c, 0.7f));
  p.Circle(0.74f, 0.52f, 0.04f, Shade(c, 0.7f));
}

void Bales(const Pen& p, ImU32 c) {
  const float boxes[3][2] = {{0.06f, 0.5f}, {0.52f, 0.5f}, {0.29f, 0.08f}};
  for (auto& b : boxes) {
    p.Rect(b[0], b[1], b[0] + 0.42f, b[1] + 0.42f, c);
    p.Rect(b[0], b[1], b[0] + 0.42f, b[1] + 0.06f, Shade(c, 1.3f));
    for (float dx : {0.12f, 0.28f}) p.Rect(b[0] + dx, b[1], b[0] + dx + 0.035f, b[1] + 0.42f, Shade(c, 0.6f));
  }
}

void Truck(const Pen& p, ImU32 c) {
  p.Rect(0.04f, 0.2f, 0.62f, 0.72f, c);
  p.Poly({{0.64f, 0.34f}, {0.82f, 0.34f}, {0.96f, 0.54f}, {0.96f, 0.72f}, {0.64f, 0.72f}}, Shade(c, 0.85f));
  p.Poly({{0.7f, 0.4f}, {0.8f, 0.4f}, {0.89f, 0.53f}, {0.7f, 0.53f}}, Shade(c, 1.5f));
  for (float x : {0.22f, 0.78f}) {
    p.Circle(x, 0.76f, 0.12f, Shade(c, 0.45f));
    p.Circle(x, 0.76f, 0.05f, Shade(c, 1.3f));
  }
}

void Arrow(const Pen& p, ImU32 c) {
  p.Rect(0.08f, 0.38f, 0.56f, 0.62f, c);
  p.Poly({{0.48f, 0.12f}, {0.96f, 0.5f}, {0.48f, 0.88f}}, c);
}

void Hand(const Pen& p, ImU32 c) {
  p.Rect(0.3f, 0.46f, 0.8f, 0.86f, c);
  p.Circle(0.55f, 0.84f, 0.25f, c);
  const float fingers[4][3] = {
      {0.3f, 0.41f, 0.22f}, {0.425f, 0.535f, 0.1f}, {0.55f, 0.66f, 0.14f}, {0.675f, 0.785f, 0.24f}};
  for (auto& f : fingers) {
    p.Rect(f[0], f[2] + 0.05f, f[1], 0.5f, c);
    p.Circle((f[0] + f[1]) * 0.5f, f[2] + 0.05f, (f[1] - f[0]) * 0.5f, c);
  }
  p.Poly({{0.1f, 0.52f}, {0.2f, 0.45f}, {0.36f, 0.62f}, {0.32f, 0.76f}}, c);
}

void Tick(const Pen& p, ImU32 c) {
  p.Line({{0.12f, 0.52f}, {0.4f, 0.8f}, {0.9f, 0.22f}}, 0.15f, c);
}

void Gear(const Pen& p, ImU32 c) {
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 3.14159265f / 4.f;
    float ca = std::cos(a), sa = std::sin(a);
    auto at = [&](float along, float across) {
      return ImVec2(0.5f + ca * along - sa * across, 0.5f + sa * along + ca * across);
    };
    p.Poly({at(0.25f, -0.08f), at(0.47f, -0.06f), at(0.47f, 0.06f), at(0.25f, 0.08f)}, c);
  }
  p.Circle(0.5f, 0.5f, 0.34f, c);
  p.Circle(0.5f, 0.5f, 0.13f, Shade(c, 0.4f));
}

void Pause(const Pen& p, ImU32 c) {
  p.Rect(0.22f, 0.14f, 0.42f, 0.86f, c);
  p.Rect(0.58f, 0.14f, 0.78f, 0.86f, c);
}

using Painter = void (*)(const Pen&, ImU32);
struct Entry {
  std::string_view id;
  Painter paint;
};
const Entry kIcons[] = {{icons::kCoin, Coin},       {icons::kEnergy, Energy}, {icons::kPaper, Paper},
                        {icons::kPlastic, Plastic}, {icons::kMetal, Metal},   {icons::kWood, Wood},
                        {icons::kBales, Bales},     {icons::kTruck, Truck},   {icons::kArrow, Arrow},
                        {icons::kHand, Hand},       {icons::kTick, Tick},     {icons::kGear, Gear},
                        {icons::kPause, Pause}};

const Entry* Lookup(std::string_view id) {
  for (auto& e : kIcons) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

}  // namespace

bool IsKnownIcon(std::string_view id) {
  return Lookup(id) != nullptr;
}

bool DrawIcon(ImDrawList* list, std::string_view id, ImVec2 min, ImVec2 max, ImU32 color, float angle) {
  const Entry* e = Lookup(id);
  if (!e) return false;
  float rad = angle * 3.14159265f / 180.f;
  Pen pen{list, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f),
          std::min(std::abs(max.x - min.x), std::abs(max.y - min.y)), std::cos(rad), std::sin(rad)};
  e->paint(pen, color);
  return true;
}

}  // namespace engine
