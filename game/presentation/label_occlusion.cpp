#include "game/presentation/label_occlusion.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/label_layout.h"
#include "engine/render/world_label.h"

namespace game {
namespace {

// `a` is `b` or one of its ancestors.
bool IsSelfOrAncestor(const engine::SceneObject* a, const engine::SceneObject* b) {
  for (const engine::SceneObject* o = b; o; o = o->Parent())
    if (o == a) return true;
  return false;
}

}  // namespace

void LabelOcclusion::OnEnable() {
  const float margin = slack;
  engine::SetLabelOcclusionTest([margin](const engine::WorldLabel& label, const engine::Vec3& eye,
                                         const engine::Vec3& point) {
    const engine::Vec3 to = point - eye;
    const float distance = glm::length(to);
    if (distance <= margin) return false;
    const auto hit = engine::Physics::Raycast(eye, to / distance, distance - margin,
                                              engine::LayerMask::kDefaultRaycastLayers, true);
    // Only what stands still hides a label: a carried bag or a rolling can does not.
    if (!hit || hit->rigidbody) return false;
    const engine::SceneObject* wall = hit->Object();
    const engine::SceneObject* own = &label.Owner();
    // The label's own object (and the sign or post it hangs from) never hides it.
    return !(IsSelfOrAncestor(wall, own) || IsSelfOrAncestor(own, wall));
  });
}

void LabelOcclusion::OnDisable() {
  engine::SetLabelOcclusionTest(nullptr);
}

}  // namespace game
