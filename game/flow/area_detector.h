#pragma once
// AreaDetector: a box-shaped sensor that finds what lies inside a volume (truck load areas,
// the storage area). It is a query, not a trigger: every call runs one box overlap.
//
// The box: centre = the object's world position + `cubeCenterOffset` (world axes, not
// rotated); half sizes = `cubeSize` / 2; orientation = the rotation whose Euler angles are the
// object's world angles plus `cubeRotationOffset`. Only colliders on `detectionLayer` count.
//
// What "an object inside" means: physics reports one entry per collision shape, so a bag
// built from two boxes would appear twice. `DetectObjects` keeps that raw per-shape list;
// everything that lists objects or components (`DetectSceneObjects`, `DetectObjectOfType`,
// and the inventory queries on top) reports each one once, in first-detection order, so a
// multi-shape object is never counted (or its contents summed) twice.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"

namespace Quillmoor {

class AreaDetector : public engine::Behaviour {
 public:
  engine::Vec3 cubeSize{5.f, 5.f, 5.f};
  engine::Vec3 cubeCenterOffset{0.f};
  engine::Vec3 cubeRotationOffset{0.f};  // degrees
  uint32_t detectionLayer = engine::LayerMask::kEverything;
  bool hide = false;  // debug drawing only

  engine::Vec3 BoxCenter() const;
  engine::Vec3 BoxHalfExtents() const;
  engine::Quat BoxRotation() const;

  // Every collider on `detectionLayer` overlapping the box, one entry per collision shape,
  // in the physics engine's order. Objects destroyed earlier in the frame are left out.
  std::vector<engine::Collider*> DetectObjects() const;

  // The objects of the shapes, each once. (A rigid body's shape is made of the colliders on
  // its own object, so an object is the unit that moves and is counted.)
  std::vector<engine::SceneObject*> DetectSceneObjects() const;

  // The T components on the objects of the shapes, each once, in first-detection order;
  // objects without a T are skipped. The component is looked up on the shape's own object
  // only, never on a parent.
  template <class T>
  std::vector<T*> DetectObjectOfType() const {
    std::vector<T*> found;
    for (engine::SceneObject* o : DetectSceneObjects())
      if (T* t = o->template GetComponent<T>()) found.push_back(t);
    return found;
  }

  const char* TypeName() const override { return "AreaDetector"; }

 private:
  mutable engine::PhysicsWorld::BoxOverlapCache cache_;
};

}  // namespace Quillmoor
