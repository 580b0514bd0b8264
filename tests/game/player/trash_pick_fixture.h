#pragma once
// A small client yard for trash picking: flat ground, a player with a camera 1.6 m up, the
// real trash picker and bag template, the gauge on a HUD canvas, and the scene's arc
// controller. Items come from the real trash templates.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/template.h"
#include "engine/settings/settings.h"
#include "game/player/jump_controller.h"
#include "game/player/player_controls_settings.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/particles_manager.h"
#include "game/scenes/bag_gauge_hud.h"
#include "game/scenes/trash_templates.h"
#include "game/scenes/ui_style.h"
#include "support/physics_blocks.h"
#include "support/test_world.h"

namespace trash_testing {

inline void ResetTrashGlobals() {
  Quillmoor::PlayerTrashPickController::instance.Reset();
  JumpController::instance.Reset();
  AudioManager::instance.Reset();
  ParticlesManager::instance.Reset();
  PlayerControlsSettings::instance.Reset();
}

class TrashPickTest : public ::testing::Test {
 protected:
  static constexpr float kEyeHeight = 1.6f;

  void SetUp() override { ResetTrashGlobals(); }
  void TearDown() override { ResetTrashGlobals(); }

  void Build(bool tutorialCompleted = true) {
    world.Engine().GetSettings().SetInt("IsTutorialCompleted", tutorialCompleted ? 1 : 0);
    world.Load([this](engine::Scene& s) {
      testing_support::Block(s, "Ground", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
      player = s.CreateObject("Player");
      camera = s.CreateObject("PlayerCamera", player);
      camera->SetTag("MainCamera");
      camera->node().SetLocalPosition({0.f, kEyeHeight, 0.f});
      camera->AddComponent<engine::Camera>();
      hands = player->AddComponent<Quillmoor::PlayerInteractionController>();
      picker = game::AddTrashPicking(s, player, camera);
      hands->trashPickHandler = picker;
      engine::SceneObject* hud = game::ui::MakeCanvas(s, "HUD");
      gauge = game::BuildBagGaugeHud(s, hud, picker);
    });
    picker->onAddItem.AddListener([this] { ++added; });
    picker->onCreateBag.AddListener([this] { ++made; });
    world.Step(1);
  }

  // A trash item from its template, resting on the ground at (x, z) after a short settle.
  Quillmoor::TrashableItem* Item(const std::string& name, float x = 0.f, float z = -2.f) {
    engine::SceneObject* o =
        engine::Instantiate(game::TrashTemplate(name), {x, 0.3f, z}, engine::QuatIdentity());
    return o ? o->GetComponent<Quillmoor::TrashableItem>() : nullptr;
  }

  std::string Label() const { return picker->trashBagFillText->GetText(); }
  float Fill() const { return picker->trashBagFillImage->fillAmount; }
  engine::SceneObject* Holder() const { return picker->staticHolder.Get(); }

  testing_support::TestWorld world;
  engine::SceneObject* player = nullptr;
  engine::SceneObject* camera = nullptr;
  engine::SceneObject* gauge = nullptr;
  Quillmoor::PlayerInteractionController* hands = nullptr;
  Quillmoor::PlayerTrashPickController* picker = nullptr;
  int added = 0;
  int made = 0;
};

}  // namespace trash_testing
