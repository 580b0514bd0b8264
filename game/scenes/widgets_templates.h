#pragma once
// The look of the game's small HUD widgets: one palette, a few UI building helpers and the
// object templates that widgets instantiate at run time (the rising warning text, the
// garbage puff). Their colours come from the game's palette (game/presentation/palette.h).
#include <string>

#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/ui/text.h"
#include "game/presentation/palette.h"

namespace engine {
class Image;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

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
