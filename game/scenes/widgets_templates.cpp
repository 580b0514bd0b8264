/*
 * Supplies small building blocks for HUD widgets and two templates that produce a ready-made
 * object tree on demand. The helpers pass placement and styling on to the engine's UI functions,
 * and the warning pill is assembled from them; the dust puff is a particle system with fixed
 * settings. A template holds a name and a build function, and nothing is created in a scene until
 * that function is called with a scene and a parent.
 */
#include "game/scenes/widgets_templates.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_build.h"
#include "game/presentation/pe_destory_timed.h"

namespace game {

engine::SceneObject* UiObject(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                              engine::Vec2 at, engine::Vec2 position, engine::Vec2 size) {
  return engine::MakeUiElement(s, name, parent, at, position, size);
}

engine::SceneObject* UiFill(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                            float left, float bottom, float right, float top) {
  return engine::MakeStretchedUiElement(s, name, parent, left, bottom, right, top);
}

engine::Image* AddPanel(engine::SceneObject* o, const engine::Vec4& color, float cornerRadius) {
  return engine::AddImage(o, color, cornerRadius);
}

engine::Text* AddLabel(engine::SceneObject* o, const std::string& text, float size, engine::TextAnchor align,
                       const engine::Vec4& color) {
  engine::Text* t = engine::AddText(o, text, size, align, color);
  // Without wrapping, a long string stays on one line instead of growing in height.
  t->wrap = false;
  return t;
}

engine::Template WarningTextTemplate() {
  engine::Template t;
  t.name = "WarningText";
  // The function captures nothing, so it can run at any later time; each call makes a fresh tree
  // and returns its root.
  t.build = [](engine::Scene& s, engine::Node* parent) {
    engine::SceneObject* root = s.CreateObject("WarningText", parent);
    root->AddComponent<engine::RectNode>()->Place({0.5f, 0.f}, {0.f, -50.f}, {860.f, 76.f});
    // A radius of 38 is half the height of 76, which gives the pill round ends; the mark's 8 on 16
    // makes a full circle.
    engine::Image* bg = AddPanel(root, palette::kPanel, 38.f);
    bg->raycastTarget = false;  // a warning never swallows the tap that caused it
    engine::SceneObject* dot = UiObject(s, "Mark", root, {0.f, 0.5f}, {26.f, 0.f}, {16.f, 16.f});
    AddPanel(dot, palette::kWarning, 8.f)->raycastTarget = false;
    // The left inset of 56 clears the mark, which spans 26 to 42, and leaves a gap of 14.
    engine::SceneObject* label = UiFill(s, "Text", root, 56.f, 0.f, 32.f, 0.f);
    engine::Text* text = AddLabel(label, "", 34.f, engine::TextAnchor::MiddleCenter, palette::kWarning);
    text->bold = true;
    return root;
  };
  return t;
}

engine::Template GarbageParticlesTemplate() {
  engine::Template t;
  t.name = "GarbageParticles";
  t.build = [](engine::Scene& s, engine::Node* parent) {
    engine::SceneObject* root = s.CreateObject("GarbageParticles", parent);
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->burstCount = 18;
    ps->lifetime = 0.8f;
    ps->speed = 2.4f;
    ps->spread = 0.9f;
    ps->startSize = 0.3f;
    ps->endSize = 0.9f;
    ps->gravity = -0.6f;
    ps->startColor = {0.72f, 0.66f, 0.55f, 0.85f};
    // Alpha ends at 0, so particles have faded out when their lifetime ends instead of popping
    // away at full size.
    ps->endColor = {0.55f, 0.52f, 0.48f, 0.f};
    ps->playOnStart = true;
    root->AddComponent<PEDestoryTimed>();
    return root;
  };
  return t;
}

}  // namespace game
