// Registration and inspector fields of the small render components.
#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/cpu_clock.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "engine/core/enabled_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/world_label.h"
#include "engine/ui/inspect.h"

namespace engine {

// Holds the renderers between their OnEnable and OnDisable calls, so enabling or disabling one
// while looping over the list changes it underfoot.
const std::vector<MeshRenderer*>& MeshRenderer::All() {
  return EnabledRegistry<MeshRenderer>::List();
}
void MeshRenderer::OnEnable() {
  EnabledRegistry<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
  EnabledRegistry<MeshRenderer>::Remove(this);
}
void MeshRenderer::Inspect(InspectVisitor& v) {
  v.Label("mesh", mesh ? mesh->Name() : "(none)");
  v.ColorField("color", color);
  v.Label("surface", SurfaceName(surface));
  v.Field("castShadows", castShadows);
  v.Field("receiveShadows", receiveShadows);
}

// With several lights the first active one in the registry's list wins. Null when there is none,
// so callers must check.
DirectionalLight* DirectionalLight::Main() {
  for (auto* l : EnabledRegistry<DirectionalLight>::List()) {
    if (l->IsActiveAndEnabled()) return l;
  }
  return nullptr;
}
Vec3 DirectionalLight::Direction() const {
  // Normalised so that callers can use it directly in dot products.
  return glm::normalize(node().Forward());
}
void DirectionalLight::OnEnable() {
  EnabledRegistry<DirectionalLight>::Add(this);
}
void DirectionalLight::OnDisable() {
  EnabledRegistry<DirectionalLight>::Remove(this);
}
void DirectionalLight::Inspect(InspectVisitor& v) {
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("shadows", shadows);
  v.Field("shadowDistance", shadowDistance);
  v.Field("shadowStrength", shadowStrength);
}

const std::vector<Outline*>& Outline::All() {
  return EnabledRegistry<Outline>::List();
}
void Outline::OnEnable() {
  EnabledRegistry<Outline>::Add(this);
}
void Outline::OnDisable() {
  EnabledRegistry<Outline>::Remove(this);
}
void Outline::Inspect(InspectVisitor& v) {
  v.ColorField("color", color);
  v.Field("width", width);
}

Vec3 WorldLabel::WorldPoint() const {
  return node().Position() + offset;
}
// Returns false, leaving `out` untouched, without a main camera or when the point is not beyond
// the near plane or lies past maxDistance. A point exactly at maxDistance still counts. Being
// inside the screen's edges is not tested, so `out` may lie outside them.
bool WorldLabel::ScreenPoint(Vec2& out) const {
  Camera* cam = Camera::Main();
  if (!cam) return false;
  Vec3 p = cam->WorldToScreenPoint(WorldPoint());
  if (p.z <= cam->nearClip || p.z > maxDistance) return false;
  out = Vec2(p.x, p.y);
  return true;
}
const std::vector<WorldLabel*>& WorldLabel::All() {
  return EnabledRegistry<WorldLabel>::List();
}
void WorldLabel::OnEnable() {
  EnabledRegistry<WorldLabel>::Add(this);
}
void WorldLabel::OnDisable() {
  EnabledRegistry<WorldLabel>::Remove(this);
}
void WorldLabel::Inspect(InspectVisitor& v) {
  v.Field("text", text);
  v.ColorField("color", color);
  v.Field("fontSize", fontSize);
  v.Field("offset", offset);
  v.Field("maxDistance", maxDistance);
}

// Starts with a renderer that stands in until SetRenderer is called, so renderer_ can be used
// without a null check.
RenderSystem::RenderSystem() : renderer_(std::make_unique<NullRenderer>()) {}
RenderSystem::~RenderSystem() = default;

// Created on first use and owned by the engine from then on, so later calls for that engine find
// the same instance.
RenderSystem& RenderSystem::Get(Engine& engine) {
  if (auto* s = engine.GetSubsystem<RenderSystem>()) return *s;
  return *engine.AddSubsystem(std::make_unique<RenderSystem>());
}
RenderSystem& RenderSystem::Get() {
  return Get(Engine::Current());
}

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> r) {
  // Null means going back to no drawing; it never leaves renderer_ empty. The previous renderer is
  // destroyed by the assignment.
  renderer_ = r ? std::move(r) : std::make_unique<NullRenderer>();
}

void RenderSystem::EndFrame() {
  // Timed only where something draws: headless frames stay free of clock reads.
  if (renderer_->IsNull()) {
    // Reset so that a time measured with an earlier renderer does not linger.
    lastRenderCpuMs_ = 0.0;
  } else {
    // This is CPU time of the calling thread: waiting and work on other threads do not show in it.
    const double t0 = ThreadCpuMilliseconds();
    renderer_->Render();
    lastRenderCpuMs_ = ThreadCpuMilliseconds() - t0;
  }
  // Counts headless frames too, so the number advances whether or not anything is drawn.
  ++frames_;
}

// The position is relative to `parent`, not to the world.
SceneObject* MakeMeshObject(Scene& scene, const std::string& name, MeshPtr mesh, Vec4 color,
                            const Vec3& position, Node* parent, Surface surface) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->node().SetLocalPosition(position);
  o->AddComponent<MeshRenderer>(std::move(mesh), color, surface);
  return o;
}

// Builds one empty root with a child per part, so moving the root moves the whole prop. Part
// positions, angles and scales are relative to that root, which gets no transform here; an empty
// list gives just the root.
SceneObject* ComposeProp(Scene& scene, const std::string& name, const std::vector<PropPart>& parts,
                         Node* parent) {
  SceneObject* root = scene.CreateObject(name, parent);
  for (const PropPart& p : parts) {
    // An unnamed part takes its mesh's name, so it must have a mesh.
    SceneObject* c = scene.CreateObject(p.name.empty() ? p.mesh->Name() : p.name, root);
    c->node().SetLocalPosition(p.position);
    c->node().SetLocalEulerAngles(p.euler);
    c->node().SetLocalScale(p.scale);
    c->AddComponent<MeshRenderer>(p.mesh, p.color, p.surface);
  }
  return root;
}

}  // namespace engine
