/*
 * Paints the screen-space layer into one ImGui draw list, back to front: world labels, off-screen
 * arrows, then the canvas graphics in the UI system's order. Positions arrive in screen pixels
 * with y up and pass through ToIm into ImGui's window units with y down; sizes are divided by the
 * framebuffer scale to match. The constructor reads that scale and the screen height once, so a
 * painter is valid only while both stay the same.
 */
#include "engine/gl/ui_painter.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/gl/fonts.h"
#include "engine/gl/icon_painter.h"
#include "engine/core/camera.h"
#include "engine/render/label_layout.h"
#include "engine/render/offscreen_indicator.h"
#include "engine/render/world_label.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

ImU32 Col(const Vec4& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.f, 1.f)));
}

// Where a ray from the rectangle's centre at `angle` (radians, clockwise from 12 o'clock on
// screen) leaves the rectangle (ImGui coordinates, y down).
ImVec2 EdgePoint(ImVec2 mn, ImVec2 mx, float angle, bool round) {
  ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
  float dx = std::sin(angle), dy = -std::cos(angle);
  float hx = (mx.x - mn.x) * 0.5f, hy = (mx.y - mn.y) * 0.5f;
  if (round) return ImVec2(c.x + dx * hx, c.y + dy * hy);  // an ellipse for round images
  // Distance along the ray to the vertical and to the horizontal sides; the nearer one is where it
  // leaves. For a 200 by 100 rectangle at 45 degrees these are 141.4 and 70.7, giving a point 50
  // right of and 50 above the centre. The huge value stands for a side the ray runs parallel to
  // and avoids dividing by zero.
  float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : 1e30f;
  float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : 1e30f;
  float t = std::min(tx, ty);
  return ImVec2(c.x + dx * t, c.y + dy * t);
}

// A word or a run of spaces in a single style. The size is in ImGui units; x, counted from the
// line's left edge, and width are filled in when the piece is placed.
struct Piece {
  std::string text;
  ImFont* font;
  float size;
  ImU32 color;
  bool fakeBold;
  float x = 0.f, width = 0.f;
};
// The height is that of the tallest piece; 0 means none has been set yet.
struct Line {
  std::vector<Piece> pieces;
  float width = 0.f, height = 0.f;
};

}  // namespace

UiPainter::UiPainter(const FontSet& fonts, ImDrawList* list) : fonts_(fonts), dl_(list) {
  ImGuiIO& io = ImGui::GetIO();
  // A scale that is not positive counts as 1, since every conversion divides by it.
  fbScale_ = Vec2(io.DisplayFramebufferScale.x > 0.f ? io.DisplayFramebufferScale.x : 1.f,
                  io.DisplayFramebufferScale.y > 0.f ? io.DisplayFramebufferScale.y : 1.f);
  height_ = static_cast<float>(Screen::Height());
}

Vec2 UiPainter::ToIm(Vec2 p) const {
  // With a height of 1080 and a scale of 2, the point (100, 1000) becomes (50, 40).
  return Vec2(p.x / fbScale_.x, (height_ - p.y) / fbScale_.y);
}

void UiPainter::DrawAll() {
  DrawLabels();
  DrawArrows();
  for (Graphic* g : UiSystem::Get().DrawOrder()) {
    RectNode* r = g->Rect();
    if (!r) continue;
    float alpha = CanvasGroup::AlphaAt(g->Owner());
    // A fully transparent group is skipped before any layout work is done.
    if (alpha <= 0.f) continue;
    UiRect rect = r->ScreenRect();
    if (auto* img = dynamic_cast<Image*>(g)) {
      DrawImage(*img, rect, alpha);
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      DrawText(*txt, rect, r->ScreenScale().y, alpha);
    }
  }
}

void UiPainter::DrawImage(const Image& img, const UiRect& rect, float alpha) {
  Vec4 color = img.color;
  if (auto* b = img.GetComponent<Button>(); b && !b->IsInteractable()) color *= b->disabledTint;
  ImU32 col = Col(color, alpha);
  if ((col & IM_COL32_A_MASK) == 0) return;
  Vec2 a = ToIm(rect.min), b = ToIm(rect.max);
  // The y flip turns the rectangle's lower edge into the larger value, so the corners are sorted
  // again.
  ImVec2 mn(std::min(a.x, b.x), std::min(a.y, b.y)), mx(std::max(a.x, b.x), std::max(a.y, b.y));
  float fill = Clamp01(img.fillAmount);
  bool filled = img.fillMethod != FillMethod::None;
  if (filled && fill <= 0.f) return;

  if (!img.sprite.empty() && IsKnownIcon(img.sprite)) {
    ImVec2 imn = mn, imx = mx;
    if (img.preserveAspect) {
      float s = std::min(mx.x - mn.x, mx.y - mn.y);
      ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
      imn = ImVec2(c.x - s * 0.5f, c.y - s * 0.5f);
      imx = ImVec2(c.x + s * 0.5f, c.y + s * 0.5f);
    }
    // Icons consist of many shapes, so a partial fill is made by clipping the finished icon. A
    // clip rectangle can cut only straight edges, hence the exclusion of the radial method.
    bool clip = filled && fill < 1.f && img.fillMethod != FillMethod::Radial360;
    if (clip) {
      ImVec2 cmn = imn, cmx = imx;
      // For a box from 100 to 200 and a fill of 0.25, this keeps 100 to 125, or 175 to 200 when
      // filling from the end.
      if (img.fillMethod == FillMethod::Horizontal) {
        if (img.fillFromEnd)
          cmn.x = imx.x - (imx.x - imn.x) * fill;
        else
          cmx.x = imn.x + (imx.x - imn.x) * fill;
      } else {
        // Vertical fills rise from the bottom, which is the larger y here; from the end they come
        // down from the top.
        if (img.fillFromEnd)
          cmx.y = imn.y + (imx.y - imn.y) * fill;
        else
          cmn.y = imx.y - (imx.y - imn.y) * fill;
      }
      // Intersected with the clip rectangle already in force, so an icon cannot escape it. The pop
      // below must stay ahead of the return.
      dl_->PushClipRect(cmn, cmx, true);
    }
    DrawIcon(dl_, img.sprite, imn, imx, col);
    if (clip) dl_->PopClipRect();
    return;
  }

  RectNode* rn = img.Rect();
  // The radius is in canvas units: the node's scale takes it to screen pixels, the framebuffer
  // scale to ImGui units.
  float rounding = img.cornerRadius > 0.f && rn ? img.cornerRadius * rn->ScreenScale().y / fbScale_.y : 0.f;
  // Limited to half the shorter side: a radius of 30 on a 200 by 40 bar becomes 20, giving
  // semicircular ends.
  rounding = std::min(rounding, std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f);
  if (!filled || fill >= 1.f) {
    dl_->AddRectFilled(mn, mx, col, rounding);
    return;
  }
  switch (img.fillMethod) {
    case FillMethod::Horizontal:
      if (img.fillFromEnd)
        dl_->AddRectFilled(ImVec2(mx.x - (mx.x - mn.x) * fill, mn.y), mx, col, rounding);
      else
        dl_->AddRectFilled(mn, ImVec2(mn.x + (mx.x - mn.x) * fill, mx.y), col, rounding);
      break;
    case FillMethod::Vertical:
      if (img.fillFromEnd)
        dl_->AddRectFilled(mn, ImVec2(mx.x, mn.y + (mx.y - mn.y) * fill), col, rounding);
      else
        dl_->AddRectFilled(ImVec2(mn.x, mx.y - (mx.y - mn.y) * fill), mx, col, rounding);
      break;
    case FillMethod::Radial360: {
      // From 12 o'clock; slices of at most 90 degrees keep every polygon convex.
      ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
      // A radius within half a unit of that limit counts as round, and the slices then follow an
      // ellipse instead of the rectangle's sides.
      bool round = rounding >= std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f - 0.5f;
      float total = fill * 6.2831853f * (img.fillClockwise ? 1.f : -1.f);
      // A fill of 0.6 sweeps 216 degrees, so it takes three slices of 72.
      int slices = std::max(1, static_cast<int>(std::ceil(std::abs(total) / 1.5707963f)));
      for (int s = 0; s < slices; ++s) {
        float a0 = total * static_cast<float>(s) / static_cast<float>(slices);
        float a1 = total * static_cast<float>(s + 1) / static_cast<float>(slices);
        // Holds the centre and steps + 1 edge points, 10 at present; more than 10 steps would
        // overrun it.
        ImVec2 pts[12];
        int n = 0;
        pts[n++] = c;
        const int steps = 8;
        for (int k = 0; k <= steps; ++k) {
          float a = a0 + (a1 - a0) * static_cast<float>(k) / steps;
          pts[n++] = EdgePoint(mn, mx, a, round);
        }
        // ImGui's anti-aliased fill expects clockwise points. A counter-clockwise sweep produces
        // them the other way round, so all but the centre are reversed.
        if (!img.fillClockwise) std::reverse(pts + 1, pts + n);
        dl_->AddConvexPolyFilled(pts, n, col);
      }
      break;
    }
    // Already handled by the unfilled return above; listed to complete the switch.
    case FillMethod::None:
      break;
  }
}

void UiPainter::DrawText(const Text& t, const UiRect& rect, float pixelScale, float alpha) {
  const auto& runs = t.Runs();
  if (runs.empty()) return;
  Vec2 a = ToIm(rect.min), b = ToIm(rect.max);
  ImVec2 mn(std::min(a.x, b.x), std::min(a.y, b.y)), mx(std::max(a.x, b.x), std::max(a.y, b.y));
  float maxWidth = mx.x - mn.x;
  float scale = pixelScale / fbScale_.y;

  // Break the runs into words and lay them out in lines.
  std::vector<Line> lines(1);
  auto place = [&](Piece p) {
    Line& l = lines.back();
    ImVec2 sz = p.font->CalcTextSizeA(p.size, 1e9f, 0.f, p.text.c_str(), p.text.c_str() + p.text.size());
    // The imitation bold draws the text twice, one unit apart, so it needs one unit more.
    p.width = sz.x + (p.fakeBold ? 1.f : 0.f);
    bool spaceOnly = p.text.find_first_not_of(' ') == std::string::npos;
    // Only a word on a line that already has pieces can wrap; one wider than the rectangle gets a
    // line to itself and sticks out. With a limit of 100, a line of 70 ending in a space of 5 and
    // a next word of 40, the word wraps and the line shrinks to 65. The half unit absorbs
    // rounding.
    if (t.wrap && !l.pieces.empty() && l.width + p.width > maxWidth + 0.5f && !spaceOnly) {
      // Trailing spaces do not count at the end of a wrapped line.
      while (!lines.back().pieces.empty() &&
             lines.back().pieces.back().text.find_first_not_of(' ') == std::string::npos) {
        lines.back().width -= lines.back().pieces.back().width;
        lines.back().pieces.pop_back();
      }
      lines.emplace_back();
    }
    // Fetched again because adding a line may reallocate the vector and leave the earlier
    // reference dangling.
    Line& cur = lines.back();
    // Spaces at the start of any line but the first are dropped, so wrapped text stays flush.
    if (cur.pieces.empty() && spaceOnly && lines.size() > 1) return;
    p.x = cur.width;
    cur.width += p.width;
    cur.height = std::max(cur.height, p.size);
    cur.pieces.push_back(std::move(p));
  };
  for (const TextRun& r : runs) {
    float size = (r.size ? *r.size : t.fontSize) * scale;
    bool bold = r.bold || t.bold;
    ImFont* font = fonts_.Pick(size, bold);
    if (!font) return;
    bool fakeBold = bold && !fonts_.HasBold();
    // A run's colour replaces the text's, but its opacity is multiplied with the text's, so fading
    // the text fades coloured runs too.
    ImU32 col = Col(r.color ? Vec4(Vec3(*r.color), r.color->w * t.color.w) : t.color, alpha);
    size_t i = 0;
    const std::string& s = r.text;
    while (i < s.size()) {
      if (s[i] == '\n') {
        // A blank line takes the height of the run holding the line break.
        if (lines.back().height == 0.f) lines.back().height = size;
        lines.emplace_back();
        ++i;
        continue;
      }
      size_t j = i;
      // Splits "a  b" into "a", two spaces and "b"; each pass consumes at least one character, so
      // the loop ends.
      if (s[i] == ' ') {
        while (j < s.size() && s[j] == ' ') ++j;
      } else {
        while (j < s.size() && s[j] != ' ' && s[j] != '\n') ++j;
      }
      place(Piece{s.substr(i, j - i), font, size, col, fakeBold});
      i = j;
    }
  }
  float lineGap = 1.15f;
  float total = 0.f;
  for (auto& l : lines) {
    // Catches lines without any piece, such as the one after a final line break.
    if (l.height == 0.f) l.height = t.fontSize * scale;
    total += l.height * lineGap;
  }
  // The alignment counts row by row, three to a row: 5 gives column 2 and row 1, the right of the
  // middle row.
  int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
  float y = row == 0 ? mn.y : (row == 1 ? (mn.y + mx.y - total) * 0.5f : mx.y - total);
  for (auto& l : lines) {
    float x = col == 0 ? mn.x : (col == 1 ? (mn.x + mx.x - l.width) * 0.5f : mx.x - l.width);
    // The extra 15 percent is split evenly: a line of height 20 takes 23, with 1.5 above it.
    float lineTop = y + (l.height * lineGap - l.height) * 0.5f;
    for (auto& p : l.pieces) {
      // Smaller runs share the line's baseline.
      ImVec2 pos(std::round(x + p.x), std::round(lineTop + (l.height - p.size) * 0.8f));
      dl_->AddText(p.font, p.size, pos, p.color, p.text.c_str(), p.text.c_str() + p.text.size());
      if (p.fakeBold)
        dl_->AddText(p.font, p.size, ImVec2(pos.x + 1.f, pos.y), p.color, p.text.c_str(),
                     p.text.c_str() + p.text.size());
    }
    y += l.height * lineGap;
  }
}

void UiPainter::DrawLabels() {
  Camera* cam = Camera::Main();
  if (!cam) return;
  // Sizes in screen pixels; ImGui draws in window units (fbScale_ apart on a high-DPI screen).
  auto measure = [this](const WorldLabel& l, float pixelSize) -> Vec2 {
    // The layout works in screen pixels, so the font is measured in ImGui units and the result
    // scaled back.
    ImFont* font = fonts_.Pick(pixelSize / fbScale_.y, false);
    if (!font) return ApproximateTextSize(l, pixelSize);
    const std::string plain = StripRichText(l.text);
    ImVec2 ts = font->CalcTextSizeA(pixelSize / fbScale_.y, 1e9f, 0.f, plain.c_str());
    return Vec2(ts.x * fbScale_.x, ts.y * fbScale_.y);
  };
  for (const PlacedLabel& p : LayoutWorldLabels(*cam, measure)) {
    const WorldLabel& l = *p.label;
    const float size = p.pixelSize / fbScale_.y;
    ImFont* font = fonts_.Pick(size, false);
    if (!font) continue;
    // Screen y runs up, ImGui's down: the box's top left is (min.x, max.y).
    const Vec2 box0 = ToIm(Vec2(p.box.min.x, p.box.max.y)), box1 = ToIm(Vec2(p.box.max.x, p.box.min.y));
    const Vec2 text0 = ToIm(Vec2(p.text.min.x, p.text.max.y));
    if (l.background.w > 0.f)
      dl_->AddRectFilled(ImVec2(box0.x, box0.y), ImVec2(box1.x, box1.y), Col(l.background, 1.f), size * 0.3f);
    // Must be the same stripped text that was measured, or it would not fit its box.
    const std::string plain = StripRichText(l.text);
    dl_->AddText(font, size, ImVec2(std::round(text0.x), std::round(text0.y)), Col(l.color, 1.f), plain.c_str());
  }
}

void UiPainter::DrawArrows() {
  OffscreenIndicator* ind = OffscreenIndicator::Main();
  if (!ind) return;
  // Arrow sizes are given for a screen 1080 pixels high: 48 on a 2160 pixel screen with a scale of
  // 2 is 96 pixels, or 48 units.
  float px = ind->arrowSize * height_ / 1080.f / fbScale_.y;
  for (OffscreenTarget* t : OffscreenTarget::All()) {
    if (!t->IsActiveAndEnabled() || t->onScreen) continue;
    Vec2 c = ToIm(t->screenPosition);
    ImVec2 mn(c.x - px * 0.5f, c.y - px * 0.5f), mx(c.x + px * 0.5f, c.y + px * 0.5f);
    std::string sprite = ind->SpriteFor(t->arrowKind);
    ImU32 col = Col(t->color, 1.f);
    // An unknown sprite falls back to the arrow, so the target is still marked.
    if (sprite == icons::kArrow || !IsKnownIcon(sprite)) {
      DrawIcon(dl_, icons::kArrow, mn, mx, col, t->angle);
    } else {
      // A chosen sprite stays upright; a small arrow beside it shows the direction.
      DrawIcon(dl_, sprite, mn, mx, col);
      // The sine is subtracted to match DrawIcon's counter-clockwise angles: at 90 degrees the
      // small arrow sits above the sprite. At half size and 0.75 out, it begins where the sprite's
      // box ends.
      float r = t->angle * 3.14159265f / 180.f;
      ImVec2 ac(c.x + std::cos(r) * px * 0.75f, c.y - std::sin(r) * px * 0.75f);
      DrawIcon(dl_, icons::kArrow, ImVec2(ac.x - px * 0.25f, ac.y - px * 0.25f),
               ImVec2(ac.x + px * 0.25f, ac.y + px * 0.25f), col, t->angle);
    }
  }
}

}  // namespace engine
