#pragma once
// The game's UI look, shared by every scene builder: palette, font sizes and helpers that
// make panels, texts and buttons on a 1920x1080 reference canvas.
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace engine {
class Image;
class Button;
}  // namespace engine
class ToggleButton;

namespace game::ui {

// Palette.
inline constexpr engine::Vec4 kPanel{0.169f, 0.204f, 0.251f, 0.9f};  // #2B3440, 90 %
inline constexpr engine::Vec4 kPanelSolid{0.169f, 0.204f, 0.251f, 1.f};
inline constexpr engine::Vec4 kBackdrop{0.11f, 0.13f, 0.16f, 1.f};  // behind full-screen UI
inline constexpr engine::Vec4 kWell{0.09f, 0.11f, 0.14f, 0.95f};    // recessed bars and slots
inline constexpr engine::Vec4 kText{1.f, 1.f, 1.f, 1.f};
inline constexpr engine::Vec4 kTextDim{0.74f, 0.78f, 0.83f, 1.f};
inline constexpr engine::Vec4 kGreen{0.231f, 0.698f, 0.451f, 1.f};  // #3BB273
inline constexpr engine::Vec4 kOrange{0.949f, 0.62f, 0.22f, 1.f};   // #F29E38
inline constexpr engine::Vec4 kRed{0.878f, 0.31f, 0.373f, 1.f};     // #E04F5F
inline constexpr engine::Vec4 kSwitchOff{0.36f, 0.4f, 0.46f, 1.f};

// Font sizes (reference units).
inline constexpr float kTitleSize = 132.f;
inline constexpr float kHeadingSize = 56.f;
inline constexpr float kButtonSize = 44.f;
inline constexpr float kBodySize = 34.f;
inline constexpr float kSmallSize = 26.f;
inline constexpr float kHudSize = 44.f;

inline constexpr float kPanelRadius = 22.f;
inline constexpr float kButtonRadius = 16.f;

// A screen-space canvas at the root of the scene.
engine::SceneObject* MakeCanvas(engine::Scene& s, const std::string& name, int sortOrder = 0);
// A UI element anchored (and pivoted) at `anchor` of its parent, `pos` from there.
engine::SceneObject* Element(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                             engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// An element filling its parent, inset by `inset` on every side.
engine::SceneObject* Fill(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                          float inset = 0.f);

engine::Image* AddImage(engine::SceneObject* o, engine::Vec4 color, float radius = 0.f);
engine::Text* AddText(engine::SceneObject* o, const std::string& text, float size,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter, engine::Vec4 color = kText,
                      bool bold = false);

// A rounded slate panel.
engine::SceneObject* MakePanel(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                               engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                               engine::Vec4 color = kPanel);
// A text element.
engine::SceneObject* MakeText(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                              engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                              const std::string& text, float fontSize,
                              engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                              engine::Vec4 color = kText, bool bold = false);
// A filled, rounded button with a centred bold label in a child named "Text".
engine::Button* MakeButton(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size, const std::string& label,
                           engine::Vec4 color = kGreen, float fontSize = kButtonSize);

// A labelled switch row under `parent` at `y` from its top: the label on the left, a green
// "ON" / grey "OFF" pill on the right with a white knob that slides to the lit side.
ToggleButton* MakeSwitchRow(engine::Scene& s, engine::SceneObject* parent, const std::string& name,
                            const std::string& label, float y);

}  // namespace game::ui
