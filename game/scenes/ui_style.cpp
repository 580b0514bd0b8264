#include "game/scenes/ui_style.h"

#include "engine/ui/ui_build.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "game/presentation/toggle_button.h"

namespace game::ui {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

SceneObject* MakeCanvas(engine::Scene& s, const std::string& name, int sortOrder) {
  SceneObject* o = s.CreateObject(name);
  auto* canvas = o->AddComponent<engine::Canvas>();
  canvas->sortOrder = sortOrder;
  // Every screen is laid out for 1920x1080: the canvas grows to fit 4:3 and 21:9 rather than
  // cropping them.
  canvas->expand = true;
  return o;
}

SceneObject* Element(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
  return engine::MakeUiElement(s, name, parent, anchor, pos, size);
}

SceneObject* Fill(engine::Scene& s, const std::string& name, SceneObject* parent, float inset) {
  SceneObject* o = s.CreateObject(name, parent);
  auto* rect = o->AddComponent<engine::RectNode>();
  rect->Stretch(inset, inset, inset, inset);
  // A whole-screen fill of a canvas is a backdrop: it reaches under a phone's notch too.
  rect->fullBleed = inset == 0.f && parent && parent->GetComponent<engine::Canvas>();
  return o;
}

engine::Image* AddImage(SceneObject* o, Vec4 color, float radius) { return engine::AddImage(o, color, radius); }

engine::Text* AddText(SceneObject* o, const std::string& text, float size, engine::TextAnchor align,
                      Vec4 color, bool bold) {
  return engine::AddText(o, text, size, align, color, bold);
}

SceneObject* MakePanel(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                       Vec2 size, Vec4 color) {
  SceneObject* o = Element(s, name, parent, anchor, pos, size);
  ui::AddImage(o, color, kPanelRadius);
  return o;
}

SceneObject* MakeText(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                      Vec2 size, const std::string& text, float fontSize, engine::TextAnchor align,
                      Vec4 color, bool bold) {
  SceneObject* o = Element(s, name, parent, anchor, pos, size);
  ui::AddText(o, text, fontSize, align, color, bold);
  return o;
}

engine::Button* MakeButton(engine::Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor,
                           Vec2 pos, Vec2 size, const std::string& label, Vec4 color, float fontSize) {
  SceneObject* o = Element(s, name, parent, anchor, pos, size);
  ui::AddImage(o, color, kButtonRadius);
  auto* button = o->AddComponent<engine::Button>();
  SceneObject* text = Fill(s, "Text", o);
  ui::AddText(text, label, fontSize, engine::TextAnchor::MiddleCenter, kText, true);
  return button;
}

// A labelled switch row: the label on the left, the switch on the right. The switch shows
// a green "ON" or grey "OFF" pill with a white knob that slides to the lit side.
ToggleButton* MakeSwitchRow(engine::Scene& s, engine::SceneObject* parent, const std::string& name,
                            const std::string& label, float y) {
  constexpr Vec2 kSize{190.f, 76.f};
  constexpr float kKnob = 60.f;
  constexpr float kKnobX = (kSize.x - kKnob) * 0.5f - 8.f;
  MakeText(s, name + "Label", parent, {0.f, 1.f}, {60.f, y}, {300.f, kSize.y}, label, kBodySize,
           engine::TextAnchor::MiddleLeft);
  engine::SceneObject* sw = Element(s, name, parent, {1.f, 1.f}, {-60.f, y}, kSize);
  sw->AddComponent<engine::Button>();

  engine::SceneObject* on = Fill(s, "On", sw);
  engine::Image* onImage = ui::AddImage(on, kGreen, kSize.y * 0.5f);
  engine::SceneObject* onText = Fill(s, "Text", on);
  onText->GetComponent<engine::RectNode>()->Stretch(22.f, 0.f, kKnob + 16.f, 0.f);
  ui::AddText(onText, "ON", kSmallSize, engine::TextAnchor::MiddleCenter, kText, true);

  engine::SceneObject* off = Fill(s, "Off", sw);
  engine::Image* offImage = ui::AddImage(off, kSwitchOff, kSize.y * 0.5f);
  engine::SceneObject* offText = Fill(s, "Text", off);
  offText->GetComponent<engine::RectNode>()->Stretch(kKnob + 16.f, 0.f, 22.f, 0.f);
  ui::AddText(offText, "OFF", kSmallSize, engine::TextAnchor::MiddleCenter, kText, true);
  // A new switch shows "off" like its state (the knob starts on the left); owners that start it
  // on call ToggleOn.
  on->SetActive(false);

  engine::SceneObject* knob = Element(s, "Knob", sw, {0.5f, 0.5f}, {-kKnobX, 0.f}, {kKnob, kKnob});
  engine::Image* knobImage = ui::AddImage(knob, kText, kKnob * 0.5f);

  auto* toggle = sw->AddComponent<ToggleButton>();
  toggle->toggleImage = knobImage;
  toggle->leftLocalPos = {-kKnobX, 0.f, 0.f};
  toggle->rightLocalPos = {kKnobX, 0.f, 0.f};
  toggle->BGOn = onImage;
  toggle->BGOff = offImage;
  return toggle;
}

}  // namespace game::ui
