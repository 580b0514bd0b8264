/*
 * Reads and writes the scene's light and air as one SceneLook value. The values live in three
 * places: the render settings, the "Sun" object and the player's camera. Capturing and applying
 * mirror each other, so a new field has to be added to both or it will not survive a switch of
 * place.
 */
#include "game/flow/client_site.h"

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace game {

using engine::SceneObject;
using engine::Vec4;

namespace {

engine::RenderSettings& Render() {
  return engine::RenderSystem::Get(engine::Engine::Current()).Settings();
}

engine::Camera* CameraOf(engine::FirstPersonController* player) {
  return player ? player->Owner().GetComponentInChildren<engine::Camera>(true) : nullptr;
}

}  // namespace

// Without a "Sun" or a camera, the matching fields keep SceneLook's defaults.
SceneLook CaptureLook(engine::Scene& s, engine::FirstPersonController* player) {
  const engine::RenderSettings& rs = Render();
  SceneLook look;
  look.ambient = rs.ambientColor;
  look.fog = rs.fog;
  look.fogColor = rs.fogColor;
  look.fogStart = rs.fogStart;
  look.fogEnd = rs.fogEnd;
  look.sky = rs.sky;
  look.skyZenith = rs.skyZenith;
  if (SceneObject* sun = s.Find("Sun")) {
    look.sunRotation = sun->node().Rotation();
    if (auto* light = sun->GetComponent<engine::DirectionalLight>()) look.sunColor = light->color;
  }
  if (engine::Camera* cam = CameraOf(player)) look.clearColor = cam->clearColor;
  return look;
}

// A missing sun or camera is skipped silently; the render settings still change.
void ApplyLook(engine::Scene& s, const SceneLook& look, engine::FirstPersonController* player) {
  engine::RenderSettings& rs = Render();
  rs.ambientColor = look.ambient;
  rs.fog = look.fog;
  rs.fogColor = look.fogColor;
  rs.fogStart = look.fogStart;
  rs.fogEnd = look.fogEnd;
  rs.sky = look.sky;
  rs.skyZenith = look.skyZenith;
  if (SceneObject* sun = s.Find("Sun")) {
    sun->node().SetRotation(look.sunRotation);
    if (auto* light = sun->GetComponent<engine::DirectionalLight>()) light->color = look.sunColor;
  }
  if (engine::Camera* cam = CameraOf(player)) cam->clearColor = look.clearColor;
}

// Only builds a value; the scene is untouched until ApplyLook. The fog switch alone carries over
// from the current look, so a site built while fog is off stays without it.
SceneLook SiteLook(engine::Scene& s, const SiteAtmosphere& air, engine::FirstPersonController* player) {
  SceneLook look = CaptureLook(s, player);
  look.ambient = air.ambient;
  look.fogColor = air.fogColor;
  look.fogStart = air.fogStart;
  look.fogEnd = air.fogEnd;
  look.sunRotation = engine::FromEuler(air.sunEuler);
  look.sunColor = air.sunColor;
  // The background takes the fog colour at full alpha, so distant things fade into it without a
  // visible edge.
  look.clearColor = Vec4(air.fogColor, 1.f);
  look.sky = true;
  look.skyZenith = air.skyZenith;
  return look;
}

}  // namespace game
