#include "game/player/pallet_trolley_template.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/player/pallet_trolly_controller.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using namespace palette;
namespace meshes = engine::meshes;

PalletTrolleyRefs BuildPalletTrolley(engine::Scene& s, engine::SceneObject* parent, const Placement& at) {
  std::vector<PropPart> t = {
      {"ForkL", meshes::Box({0.16f, 0.08f, 1.15f}), kOrange, {-0.27f, 0.1f, -0.5f}},
      {"ForkR", meshes::Box({0.16f, 0.08f, 1.15f}), kOrange, {0.27f, 0.1f, -0.5f}},
      {"Body", meshes::RoundedBox({0.72f, 0.32f, 0.3f}, 0.04f), kOrange, {0.f, 0.22f, 0.18f}},
      {"Pump", meshes::Cylinder(0.06f, 0.4f, 12), kMachineSteel, {0.f, 0.55f, 0.22f}},
      {"Tiller", meshes::Box({0.05f, 1.f, 0.05f}), kCharcoal, {0.f, 0.95f, 0.42f}, {-18.f, 0.f, 0.f}},
      {"Grip", meshes::Box({0.44f, 0.06f, 0.06f}), kCharcoal, {0.f, 1.42f, 0.57f}},
      {"Wheel", meshes::Cylinder(0.1f, 0.1f, 16), kRubber, {0.f, 0.1f, 0.25f}, {0.f, 0.f, 90.f}},
      {"RollerL", meshes::Cylinder(0.04f, 0.08f, 10), kRubber, {-0.27f, 0.04f, -1.0f}, {0.f, 0.f, 90.f}},
      {"RollerR", meshes::Cylinder(0.04f, 0.08f, 10), kRubber, {0.27f, 0.04f, -1.0f}, {0.f, 0.f, 90.f}},
  };
  PalletTrolleyRefs refs;
  SceneObject* root = refs.root = kit::Prop(s, "PalletTrolley", parent, t, at);
  // A rolling body: the forks and body in one box, on a driven, steered wheel under the body
  // and two free rollers under the fork tips.
  auto* box = root->AddComponent<engine::BoxCollider>();
  box->SetSize({0.74f, 0.34f, 1.5f});
  box->SetCenter({0.f, 0.25f, -0.3f});
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(kTrolleyMass);
  constexpr float kTravel = 0.15f;
  auto wheel = [&](const std::string& name, const Vec3& at, float radius) {
    SceneObject* w = s.CreateObject(name, root);
    w->node().SetLocalPosition(at);
    auto* c = w->AddComponent<engine::WheelCollider>();
    c->radius = radius;
    // Soft enough for the physics step: the body is short, so a stiff spring or a strong
    // damper on the fork rollers would set it pitching.
    c->suspensionDistance = kTravel;
    c->suspensionSpring = 9000.f;
    c->suspensionDamper = 600.f;
    c->frictionSlip = 1.2f;
    return c;
  };
  // Each wheel's node is its suspension's top: radius, travel and its share of the weight's
  // compression above the floor, so the body rides level at floor height (the rear wheel
  // under the body carries most of it).
  engine::WheelCollider* rear = wheel("RearWheel", {0.f, 0.1f + kTravel - 0.06f, 0.25f}, 0.1f);
  wheel("RollerLeft", {-0.27f, 0.04f + kTravel - 0.012f, -1.f}, 0.04f);
  wheel("RollerRight", {0.27f, 0.04f + kTravel - 0.012f, -1.f}, 0.04f);

  auto* trolley = refs.controller = root->AddComponent<PalletTrollyController>();
  trolley->rearWheel = rear;
  trolley->motorTorque = kTrolleyMotorTorque;
  trolley->brakeTorque = kTrolleyBrakeTorque;
  trolley->maxSpeed = kTrolleyTopSpeed;
  // Where the player stands to drive: behind the grip.
  SceneObject* handle = kit::Group(s, "Handle", root, {{0.f, 0.f, 1.05f}});
  refs.handle = handle->AddComponent<TrolleyHandle>();
  return refs;
}

}  // namespace game
