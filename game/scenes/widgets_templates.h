#pragma once
// The look of the game's small HUD widgets: one palette, a few UI building helpers and the
// object templates that widgets instantiate at run time (the rising warning text, the
// garbage puff). Every designer value of these pieces lives here.
#include <string>

#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/ui/text.h"

namespace engine {
class Image;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

namespace palette {
inline constexpr engine::Vec4 kPanel{0x2B / 255.f, 0x34 / 255.f, 0x40 / 255.f, 0.9f};  // dark slate
inline constexpr engine::Vec4 kPanelEdge{0x3A / 255.f, 0x46 / 255.f, 0x56 / 255.f, 0.95f};
inline constexpr engine::Vec4 kText{1.f, 1.f, 1.f, 1.f};
inline constexpr engine::Vec4 kSuccess{0x3B / 255.f, 0xB2 / 255.f, 0x73 / 255.f, 1.f};  // green
inline constexpr engine::Vec4 kWarning{0xF2 / 255.f, 0x9E / 255.f, 0x38 / 255.f, 1.f};  // orange
inline constexpr engine::Vec4 kError{0xE0 / 255.f, 0x4F / 255.f, 0x5F / 255.f, 1.f};    // red
}  // namespace palette

// A UI object placed at one point of its parent (anchors = pivot = `at`).
engine::SceneObject* UiObject(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                              engine::Vec2 at, engine::Vec2 position, engine::Vec2 size);
// A UI object filling its parent with insets (left, bottom, right, top).
engine::SceneObject* UiFill(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                            float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);
engine::Image* AddPanel(engine::SceneObject* o, const engine::Vec4& color, float cornerRadius);
engine::Text* AddLabel(engine::SceneObject* o, const std::string& text, float size,
                       engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                       const engine::Vec4& color = palette::kText);

// "WarningText": a one-line pill with orange text, for WarningSpawner.warningTextPrefab. Its
// root is the rectangle that rises; it never takes the pointer.
engine::Template WarningTextTemplate();
// "GarbageParticles": a short dusty puff for ParticlesManager.garbageParticles.
engine::Template GarbageParticlesTemplate();

}  // namespace game
