#include "game/flow/area_detector.h"

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace Quillmoor {

engine::Vec3 AreaDetector::BoxCenter() const {
  return Owner().node().Position() + cubeCenterOffset;
}

engine::Vec3 AreaDetector::BoxHalfExtents() const {
  return glm::abs(cubeSize) * 0.5f;
}

engine::Quat AreaDetector::BoxRotation() const {
  // Angles are added, not rotations composed: the offset is a designer's tweak of the
  // object's own angles (a yaw offset on a level object turns the box about the vertical).
  return engine::FromEuler(Owner().node().EulerAngles() + cubeRotationOffset);
}

std::vector<engine::Collider*> AreaDetector::DetectObjects() const {
  // Asked every frame by the level and the workers; the cache answers while nothing in the
  // box's reach moved.
  std::vector<engine::Collider*> hits = engine::PhysicsWorld::Get().OverlapBox(
      BoxCenter(), BoxHalfExtents(), BoxRotation(), detectionLayer, false, cache_);
  // The physics world keeps a destroyed object's shapes until the end of the frame; what was
  // destroyed (say a bag just moved out of a truck) must not be counted again meanwhile.
  std::erase_if(hits, [](const engine::Collider* c) { return c->IsDestroying(); });
  return hits;
}

std::vector<engine::SceneObject*> AreaDetector::DetectSceneObjects() const {
  std::vector<engine::SceneObject*> objects;
  for (engine::Collider* c : DetectObjects()) {
    engine::SceneObject* o = &c->Owner();
    if (std::find(objects.begin(), objects.end(), o) == objects.end()) objects.push_back(o);
  }
  return objects;
}

}  // namespace Quillmoor
