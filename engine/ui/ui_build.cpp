/*
 * Creates scene objects that carry a RectNode, then attaches images or text to them. The Make
 * functions return the new object, which can be passed to AddImage or AddText; these dereference
 * it unchecked, so it must not be null.
 */
#include "engine/ui/ui_build.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"

namespace engine {

SceneObject* MakeUiElement(Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position,
                           Vec2 size) {
  SceneObject* o = s.CreateObject(name, parent);
  // With anchor (1, 1) and position (-20, -20), the top right corner sits 20 units inside the
  // parent's.
  o->AddComponent<RectNode>()->Place(anchor, position, size);
  return o;
}

SceneObject* MakeStretchedUiElement(Scene& s, const std::string& name, SceneObject* parent, float left,
                                    float bottom, float right, float top) {
  SceneObject* o = s.CreateObject(name, parent);
  o->AddComponent<RectNode>()->Stretch(left, bottom, right, top);
  return o;
}

Image* AddImage(SceneObject* o, Vec4 color, float cornerRadius) {
  auto* img = o->AddComponent<Image>();
  img->color = color;
  img->cornerRadius = cornerRadius;
  return img;
}

Text* AddText(SceneObject* o, const std::string& text, float size, TextAnchor align, Vec4 color, bool bold) {
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->bold = bold;
  return t;
}

}  // namespace engine
