/*
 * Paints the game's icons from flat shapes in a unit square whose y grows downwards, with 0.5, 0.5
 * as the centre. RegisterIcons hands the painters to the engine under their ids; each one gets a
 * pen and one colour and takes its darker and lighter details from that colour with Shade. The
 * order of calls in a painter matters, since later shapes cover earlier ones.
 */
#include "game/presentation/icons.h"

#include <cmath>

#include "engine/ui/icons.h"

namespace game {
namespace {

using engine::IconPen;
using engine::Shade;
using engine::Vec2;
using engine::Vec4;

// The darker disc is 0.06 larger in radius than the face, so what stays visible of it is the rim.
void Coin(const IconPen& p, const Vec4& c) {
  p.Circle(0.5f, 0.5f, 0.46f, Shade(c, 0.7f));
  p.Circle(0.5f, 0.5f, 0.40f, c);
  p.Ring(0.5f, 0.5f, 0.31f, 0.05f, Shade(c, 0.75f));
  p.Rect(0.45f, 0.3f, 0.55f, 0.7f, Shade(c, 0.7f));
  p.Line({{0.62f, 0.38f}, {0.4f, 0.38f}, {0.4f, 0.5f}, {0.6f, 0.5f}, {0.6f, 0.62f}, {0.38f, 0.62f}}, 0.07f,
         Shade(c, 0.7f));
}

// The two triangles overlap between y 0.42 and 0.58, which joins them into one bolt without a
// seam.
void Energy(const IconPen& p, const Vec4& c) {
  p.Poly({{0.64f, 0.03f}, {0.2f, 0.58f}, {0.56f, 0.58f}}, c);
  p.Poly({{0.44f, 0.42f}, {0.8f, 0.42f}, {0.34f, 0.97f}}, c);
}

void Paper(const IconPen& p, const Vec4& c) {
  p.Poly({{0.2f, 0.06f}, {0.62f, 0.06f}, {0.8f, 0.24f}, {0.8f, 0.94f}, {0.2f, 0.94f}}, c);
  // The fold lies inside the sheet against its cut corner, so it has to come after the sheet.
  p.Poly({{0.62f, 0.06f}, {0.8f, 0.24f}, {0.62f, 0.24f}}, Shade(c, 0.7f));
  for (float y : {0.42f, 0.56f, 0.7f}) p.Rect(0.3f, y, 0.7f, y + 0.05f, Shade(c, 0.6f));
}

void Plastic(const IconPen& p, const Vec4& c) {
  p.Rect(0.4f, 0.04f, 0.6f, 0.13f, Shade(c, 0.6f));
  p.Rect(0.43f, 0.12f, 0.57f, 0.24f, c);
  p.Poly({{0.3f, 0.4f}, {0.43f, 0.22f}, {0.57f, 0.22f}, {0.7f, 0.4f}}, c);
  p.Rect(0.3f, 0.39f, 0.7f, 0.96f, c);
  p.Rect(0.3f, 0.55f, 0.7f, 0.75f, Shade(c, 1.4f));
}

void Metal(const IconPen& p, const Vec4& c) {
  p.Rect(0.24f, 0.16f, 0.76f, 0.86f, c);
  // The x radius of 0.26 is half the body's width of 0.52, so both ellipses meet its sides
  // exactly.
  p.Ellipse(0.5f, 0.16f, 0.26f, 0.07f, Shade(c, 1.3f));
  p.Ellipse(0.5f, 0.86f, 0.26f, 0.07f, c);
  for (float x : {0.36f, 0.5f, 0.64f}) p.Rect(x - 0.02f, 0.3f, x + 0.02f, 0.76f, Shade(c, 0.7f));
}

void Wood(const IconPen& p, const Vec4& c) {
  p.Rect(0.08f, 0.3f, 0.74f, 0.74f, c);
  p.Rect(0.08f, 0.42f, 0.7f, 0.45f, Shade(c, 0.7f));
  p.Rect(0.08f, 0.58f, 0.7f, 0.61f, Shade(c, 0.7f));
  p.Circle(0.74f, 0.52f, 0.22f, Shade(c, 1.35f));
  p.Ring(0.74f, 0.52f, 0.13f, 0.035f, Shade(c, 0.7f));
  p.Circle(0.74f, 0.52f, 0.04f, Shade(c, 0.7f));
}

void Bales(const IconPen& p, const Vec4& c) {
  // Lower left corners would be wrong here: each pair is the top left of a 0.42 box. The third box
  // ends at 0.08 + 0.42 = 0.5, where the lower two begin.
  const float boxes[3][2] = {{0.06f, 0.5f}, {0.52f, 0.5f}, {0.29f, 0.08f}};
  for (auto& b : boxes) {
    p.Rect(b[0], b[1], b[0] + 0.42f, b[1] + 0.42f, c);
    p.Rect(b[0], b[1], b[0] + 0.42f, b[1] + 0.06f, Shade(c, 1.3f));
    for (float dx : {0.12f, 0.28f}) p.Rect(b[0] + dx, b[1], b[0] + dx + 0.035f, b[1] + 0.42f, Shade(c, 0.6f));
  }
}

void Truck(const IconPen& p, const Vec4& c) {
  p.Rect(0.04f, 0.2f, 0.62f, 0.72f, c);
  p.Poly({{0.64f, 0.34f}, {0.82f, 0.34f}, {0.96f, 0.54f}, {0.96f, 0.72f}, {0.64f, 0.72f}}, Shade(c, 0.85f));
  p.Poly({{0.7f, 0.4f}, {0.8f, 0.4f}, {0.89f, 0.53f}, {0.7f, 0.53f}}, Shade(c, 1.5f));
  for (float x : {0.22f, 0.78f}) {
    p.Circle(x, 0.76f, 0.12f, Shade(c, 0.45f));
    p.Circle(x, 0.76f, 0.05f, Shade(c, 1.3f));
  }
}

void Hand(const IconPen& p, const Vec4& c) {
  p.Rect(0.3f, 0.46f, 0.8f, 0.86f, c);
  p.Circle(0.55f, 0.84f, 0.25f, c);
  // Left edge, right edge and tip of each finger. The circle's radius is half the finger's width,
  // which rounds the tip off.
  const float fingers[4][3] = {
      {0.3f, 0.41f, 0.22f}, {0.425f, 0.535f, 0.1f}, {0.55f, 0.66f, 0.14f}, {0.675f, 0.785f, 0.24f}};
  for (auto& f : fingers) {
    p.Rect(f[0], f[2] + 0.05f, f[1], 0.5f, c);
    p.Circle((f[0] + f[1]) * 0.5f, f[2] + 0.05f, (f[1] - f[0]) * 0.5f, c);
  }
  p.Poly({{0.1f, 0.52f}, {0.2f, 0.45f}, {0.36f, 0.62f}, {0.32f, 0.76f}}, c);
}

void Tick(const IconPen& p, const Vec4& c) {
  p.Line({{0.12f, 0.52f}, {0.4f, 0.8f}, {0.9f, 0.22f}}, 0.15f, c);
}

void Gear(const IconPen& p, const Vec4& c) {
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 3.14159265f / 4.f;
    float ca = std::cos(a), sa = std::sin(a);
    // Turns a point given along and across a tooth by the tooth's angle, a multiple of 45 degrees,
    // about the centre.
    auto at = [&](float along, float across) {
      return Vec2(0.5f + ca * along - sa * across, 0.5f + sa * along + ca * across);
    };
    p.Poly({at(0.25f, -0.08f), at(0.47f, -0.06f), at(0.47f, 0.06f), at(0.25f, 0.08f)}, c);
  }
  // Teeth start at 0.25 from the centre, so this disc of 0.34 covers their roots.
  p.Circle(0.5f, 0.5f, 0.34f, c);
  p.Circle(0.5f, 0.5f, 0.13f, Shade(c, 0.4f));
}

void Pause(const IconPen& p, const Vec4& c) {
  p.Rect(0.22f, 0.14f, 0.42f, 0.86f, c);
  p.Rect(0.58f, 0.14f, 0.78f, 0.86f, c);
}

}  // namespace

// A new id needs its line here as well as its painter.
void RegisterIcons() {
  engine::RegisterIcon(std::string(icons::kCoin), Coin);
  engine::RegisterIcon(std::string(icons::kEnergy), Energy);
  engine::RegisterIcon(std::string(icons::kPaper), Paper);
  engine::RegisterIcon(std::string(icons::kPlastic), Plastic);
  engine::RegisterIcon(std::string(icons::kMetal), Metal);
  engine::RegisterIcon(std::string(icons::kWood), Wood);
  engine::RegisterIcon(std::string(icons::kBales), Bales);
  engine::RegisterIcon(std::string(icons::kTruck), Truck);
  engine::RegisterIcon(std::string(icons::kHand), Hand);
  engine::RegisterIcon(std::string(icons::kTick), Tick);
  engine::RegisterIcon(std::string(icons::kGear), Gear);
  engine::RegisterIcon(std::string(icons::kPause), Pause);
}

}  // namespace game
