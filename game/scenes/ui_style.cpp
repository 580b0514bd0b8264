#include "game/scenes/ui_style.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"

namespace game::ui {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

SceneObject* MakeCanvas(engine::Scene& s, const std::string& name, int sortOrder) {
  SceneObject* o = s.CreateObject(name);
  o->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
  return o;
}

SceneObject* Element(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
  SceneObject* o = s.CreateObject(name, parent);
  o->AddComponent<engine::RectNode>()->Place(anchor, pos, size);
  return o;
}

SceneObject* Fill(engine::Scene& s, const std::string& name, SceneObject* parent, float inset) {
  SceneObject* o = s.CreateObject(name, parent);
  o->AddComponent<engine::RectNode>()->Stretch(inset, inset, inset, inset);
  return o;
}

engine::Image* AddImage(SceneObject* o, Vec4 color, float radius) {
  auto* img = o->AddComponent<engine::Image>();
  img->color = color;
  img->cornerRadius = radius;
  return img;
}

engine::Text* AddText(SceneObject* o, const std::string& text, float size, engine::TextAnchor align,
                      Vec4 color, bool bold) {
  auto* t = o->AddComponent<engine::Text>();
  t->SetText(text);
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->bold = bold;
  return t;
}

SceneObject* MakePanel(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                       Vec2 size, Vec4 color) {
  SceneObject* o = Element(s, name, parent, anchor, pos, size);
  AddImage(o, color, kPanelRadius);
  return o;
}

SceneObject* MakeText(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                      Vec2 size, const std::string& text, float fontSize, engine::TextAnchor align,
                      Vec4 color, bool bold) {
  SceneObject* o = Element(s, name, parent, anchor, pos, size);
  AddText(o, text, fontSize, align, color, bold);
  return o;
}

engine::Button* MakeButton(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor,
                           Vec2 pos, Vec2 size, const std::string& label, Vec4 color, float fontSize) {
  SceneObject* o = Element(s, name, parent, anchor, pos, size);
  AddImage(o, color, kButtonRadius);
  auto* button = o->AddComponent<engine::Button>();
  SceneObject* text = Fill(s, "Text", o);
  AddText(text, label, fontSize, engine::TextAnchor::MiddleCenter, kText, true);
  return button;
}

}  // namespace game::ui
