/*
 * Implements the shared part of drawable elements along with Image, Text and CanvasGroup. Group
 * state is not copied to the elements: each query climbs from the object through its ancestors, so
 * a changed group or parent counts from the next call. Text parses its runs only when asked for
 * them.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/inspect.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"

namespace engine {

RectNode* Graphic::Rect() const {
  return GetComponent<RectNode>();
}

float Graphic::EffectiveAlpha() const {
  return color.w * CanvasGroup::AlphaAt(Owner());
}

void Graphic::Awake() {
  if (!GetComponent<RectNode>()) Owner().AddComponent<RectNode>();
}

void Graphic::Inspect(InspectVisitor& v) {
  v.ColorField("color", color);
  v.Field("raycastTarget", raycastTarget);
}

void Image::Inspect(InspectVisitor& v) {
  Graphic::Inspect(v);
  v.Field("sprite", sprite);
  // The visitor edits ints, not enums, so the value goes through a copy. Clamping keeps an edit
  // inside the four methods: 7 becomes 3, Radial360.
  int method = static_cast<int>(fillMethod);
  v.Field("fillMethod", method);
  fillMethod = static_cast<FillMethod>(std::clamp(method, 0, 3));
  v.Field("fillAmount", fillAmount);
  fillAmount = Clamp01(fillAmount);
  v.Field("fillClockwise", fillClockwise);
  v.Field("cornerRadius", cornerRadius);
}

void Text::SetText(std::string text) {
  text_ = std::move(text);
}

const std::vector<TextRun>& Text::Runs() const {
  // The flag forces the first parse even if text and mode equal the initial keys. Comparing the
  // text itself also catches edits that bypass SetText, as the inspector's do.
  if (!parsed_ || parsedRich_ != richText || parsedFrom_ != text_) {
    parsedFrom_ = text_;
    parsedRich_ = richText;
    parsed_ = true;
    if (richText) {
      runs_ = ParseRichText(text_);
    } else {
      // With rich text off, the whole string is one run without overrides, and any tags stay
      // literal.
      runs_.assign(1, TextRun{text_, std::nullopt, false, std::nullopt});
    }
  }
  return runs_;
}

void Text::Inspect(InspectVisitor& v) {
  Graphic::Inspect(v);
  v.Field("text", text_);
  v.Field("fontSize", fontSize);
  int a = static_cast<int>(alignment);
  v.Field("alignment", a);
  alignment = static_cast<TextAnchor>(std::clamp(a, 0, 8));
  v.Field("wrap", wrap);
  v.Field("bold", bold);
  v.Field("richText", richText);
}

// Nested groups multiply: 0.5 inside 0.5 gives 0.25. Disabled groups are skipped, and with no
// group the result is 1.
float CanvasGroup::AlphaAt(const SceneObject& o) {
  float a = 1.f;
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    for (auto* g : p->GetComponents<CanvasGroup>()) {
      if (g->Enabled()) a *= g->alpha;
    }
  }
  return a;
}

// One enabled group that refuses is enough, so the climb stops there; an inner group cannot
// override an outer one.
bool CanvasGroup::InteractableAt(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    for (auto* g : p->GetComponents<CanvasGroup>()) {
      if (g->Enabled() && !g->interactable) return false;
    }
  }
  return true;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    for (auto* g : p->GetComponents<CanvasGroup>()) {
      if (g->Enabled() && !g->blocksRaycasts) return false;
    }
  }
  return true;
}

void CanvasGroup::Inspect(InspectVisitor& v) {
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
}

}  // namespace engine
