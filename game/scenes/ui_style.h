#pragma once
// The game's UI look, shared by every scene builder: colours, font sizes and helpers that
// make panels, texts and buttons on a 1920x1080 reference canvas.
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/presentation/palette.h"

namespace engine {
class Image;
class Button;
}  // namespace engine
class ToggleButton;

namespace game::ui {

// The UI's names for the game's palette (game/presentation/palette.h).
inline constexpr engine::Vec4 kPanel = palette::kPanel;
inline constexpr engine::Vec4 kPanelSolid = palette::kPanelSolid;
inline constexpr engine::Vec4 kBackdrop = palette::kBackdrop;
inline constexpr engine::Vec4 kWell = palette::kWell;
inline constexpr engine::Vec4 kText = palette::kText;
inline constexpr engine::Vec4 kTextDim = palette::kTextDim;
inline constexpr engine::Vec4 kGreen = palette::kGreen;
inline constexpr engine::Vec4 kOrange = palette::kOrange;
inline constexpr engine::Vec4 kRed = palette::kRed;
inline constexpr engine::Vec4 kSwitchOff = palette::kSwitchOff;

// Font sizes (reference units).
inline constexpr float kTitleSize = 132.f;
inline constexpr float kHeadingSize = 56.f;
inline constexpr float kButtonSize = 44.f;
inline constexpr float kBodySize = 34.f;
inline constexpr float kSmallSize = 26.f;
inline constexpr float kHudSize = 44.f;

inline constexpr float kPanelRadius = 22.f;
inline constexpr float kButtonRadius = 16.f;

// The HUD's top band (reference units from the top): the objective banner at the top left
// spans kObjectiveBannerTop down by its height; the centred bars and banners below the clock
// (the site's overall fill, the night's sleep warning) start under it, so neither covers the
// other at any aspect ratio.
inline constexpr float kObjectiveBannerTop = -150.f;
inline constexpr float kObjectiveBannerHeight = 96.f;
inline constexpr float kCentreBandTop = kObjectiveBannerTop - kObjectiveBannerHeight - 16.f;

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
