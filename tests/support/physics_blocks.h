#pragma once
// Static level geometry for physics, controller and navigation tests.
#include "engine/core/scene.h"
#include "engine/physics/primitive_colliders.h"

namespace testing_support {

// A static box of `size` centred at `pos`.
inline engine::SceneObject* Block(engine::Scene& s, const char* name, const engine::Vec3& pos,
                                  const engine::Vec3& size) {
  engine::SceneObject* o = s.CreateObject(name);
  o->node().SetPosition(pos);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  return o;
}

}  // namespace testing_support
