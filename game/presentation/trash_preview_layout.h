#pragma once
// Lays the preview's trash out on the ground in front of the player: every template in rows,
// some of them highlighted, a made bag beside them, and a few picks counted into the bag gauge.
#include <cmath>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/physics/physics.h"
#include "engine/player/first_person_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"

namespace game {

class TrashPreviewLayout : public engine::Behaviour {
 public:
  static constexpr int kPreviewPicks = 6;
  std::vector<engine::Template> trash;  // one of each kind, in the order they are laid out
  engine::Template bag;

  void Start() override {
    auto* player = engine::Engine::Current().Scenes().FindObjectOfType<engine::FirstPersonController>();
    if (!player) return;
    engine::Vec3 forward = player->node().Forward();
    forward.y = 0.f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : engine::kForward;
    const engine::Vec3 right = glm::normalize(glm::cross(forward, engine::kUp));
    const engine::Vec3 feet = player->node().Position();
    const engine::Quat facing = engine::LookRotation(-forward);

    for (size_t i = 0; i < trash.size(); ++i) {
      const float row = static_cast<float>(i / 6);
      const float col = static_cast<float>(i % 6) - 2.5f;
      const engine::Vec3 at =
          feet + forward * (3.3f + 1.3f * row) + right * (col * 0.95f * (1.f + 0.25f * row));
      engine::SceneObject* o = engine::Instantiate(trash[i], FreeFloor(at, forward, feet.y) + engine::Vec3(0.f, 0.25f, 0.f),
                                                   facing * engine::AngleAxis(15.f * col, engine::kUp));
      if (i % 4 == 1) o->GetComponent<Quillmoor::TrashableItem>()->StartHighlighter();
    }
    engine::SceneObject* made = engine::Instantiate(
        bag, Ground(feet + forward * 5.2f + right * 3.2f) + engine::Vec3(0.f, 0.4f, 0.f), facing);
    made->GetComponent<Quillmoor::TrashBag>()->StartHighlighter();

    // A few picks out of view, so the gauge shows a partly filled bag.
    auto* picker = player->GetComponent<Quillmoor::PlayerTrashPickController>();
    if (!picker) return;
    for (int i = 0; i < kPreviewPicks && static_cast<size_t>(i) * 2 < trash.size(); ++i) {
      engine::SceneObject* o = engine::Instantiate(
          trash[static_cast<size_t>(i) * 2], feet - forward * 3.f + engine::Vec3(0.f, 0.3f, 0.f), facing);
      picker->PutInInventory(o->GetComponent<Quillmoor::TrashableItem>());
    }
  }
  const char* TypeName() const override { return "TrashPreviewLayout"; }

 private:
  // The floor at `at`, or further along `forward` where furniture stands there: a piece laid on
  // the desk would stand inside the laptop.
  static engine::Vec3 FreeFloor(engine::Vec3 at, const engine::Vec3& forward, float floorY) {
    const engine::Vec3 side = glm::normalize(glm::cross(forward, engine::kUp)) * 0.45f;
    auto onFloor = [floorY](const engine::Vec3& p) { return Ground(p).y <= floorY + 0.05f; };
    for (int tries = 0; tries < 8; ++tries, at += forward * 0.5f) {
      // The spot and the floor around it: clear of the desk's top and of what stands under it.
      if (onFloor(at) && onFloor(at + forward * 0.45f) && onFloor(at - forward * 0.45f) && onFloor(at + side) &&
          onFloor(at - side))
        return Ground(at);
    }
    return Ground(at);
  }
  static engine::Vec3 Ground(engine::Vec3 at) {
    if (auto hit = engine::Physics::Raycast(at + engine::Vec3(0.f, 5.f, 0.f), -engine::kUp, 10.f))
      return hit->point;
    return at;
  }
};

}  // namespace game
