/*
 * Builds a player scene in code and offers helpers to place items, aim at them and read back the
 * highlight and labels. A test calls Load first, which creates the player, camera and holder,
 * connects them to the controller and then runs the test's callback, where Item is meant to be
 * used. AimAt and AimAway then turn the camera and run one frame, after which the readers show
 * what the hands made of it. Before Load, hands and camera are null, so the helpers that use them
 * cannot be called.
 */
#pragma once
// A small world for the player's hands: a camera at eye height on a player object carrying
// the interaction controller and its holder, and box items placed in front of it.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/outline.h"
#include "game/player/interactable_item.h"
#include "game/player/interactable_item_description.h"
#include "game/player/pickable_item.h"
#include "game/player/player_interaction_controller.h"
#include "game/presentation/audio_manager.h"
#include "support/test_world.h"

namespace interaction_test {

using Quillmoor::InteractionWith;

// Counts its uses.
class UseCounter : public Quillmoor::InteractableItem {
 public:
  int uses = 0;
  bool Interact(engine::SceneObject*) override {
    ++uses;
    return true;
  }
  const char* TypeName() const override { return "UseCounter"; }
};

// Carried into the interactor's holder, as the game's bags and bundles are.
class Carriable : public Quillmoor::PickableItem {
 public:
  int uses = 0;
  bool Interact(engine::SceneObject* interactor) override {
    ++uses;
    auto* hands = interactor->GetComponent<Quillmoor::PlayerInteractionController>();
    // An interactor without the controller leads to PickUp with a null holder. The interactor
    // itself is dereferenced and must not be null.
    PickUp(hands ? hands->moveableHolder.Get() : nullptr);
    return true;
  }
  const char* TypeName() const override { return "Carriable"; }
};

// The default position is at eye height, two metres along -z, straight ahead of the camera as Load
// leaves it. Mass and gravity matter only for pickable items, since others get no Rigidbody.
struct ItemSpec {
  engine::Vec3 position{0.f, 1.6f, -2.f};
  InteractionWith type = InteractionWith::Player;
  std::string description = "";  // none when empty
  Quillmoor::ItemsType kind = Quillmoor::ItemsType::SortingBox;
  float mass = 3.f;
  bool gravity = false;
};

class InteractionTest : public ::testing::Test {
 protected:
  static constexpr float kEye = 1.6f;

  void SetUp() override {
    // The audio manager and the time scale are global, so a value left by another test would
    // otherwise leak into this one.
    AudioManager::instance.Reset();
    engine::Time::SetTimeScale(1.f);
  }
  void TearDown() override { AudioManager::instance.Reset(); }

  // Builds the player, then `extra` for the test's own objects.
  void Load(const std::function<void(engine::Scene&)>& extra = {}) {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* player = s.CreateObject("Player");
      engine::SceneObject* cam = s.CreateObject("Camera", player);
      cam->SetTag("MainCamera");
      cam->node().SetLocalPosition({0.f, kEye, 0.f});
      cam->AddComponent<engine::Camera>();
      hands = player->AddComponent<Quillmoor::PlayerInteractionController>();
      engine::SceneObject* holder = s.CreateObject("MoveableHolder", cam);
      holder->node().SetLocalPosition({0.f, -0.35f, -0.9f});
      hands->moveableHolder = holder;
      engine::SceneObject* bg = s.CreateObject("ItemNameBg");
      hands->ItemNameBg = bg;
      hands->interactableItemName = s.CreateObject("Name", bg)->AddComponent<engine::Text>();
      hands->interactableItemType = s.CreateObject("Type", bg)->AddComponent<engine::Text>();
      bg->SetActive(false);
      camera = cam->GetComponent<engine::Camera>();
      // The callback runs last because it may already use hands and camera, for example to add a
      // component to the player.
      if (extra) extra(s);
    });
  }

  // Must be given the scene being built. A type derived from PickableItem also gets a Rigidbody,
  // added before the item component so it is already there when the item is. The outline starts
  // off, so Highlighted turns true only when something switches it on.
  template <class T = UseCounter>
  T* Item(engine::Scene& s, const std::string& name, const ItemSpec& spec = {}) {
    engine::SceneObject* o = s.CreateObject(name);
    o->node().SetPosition(spec.position);
    o->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.5f));
    if constexpr (std::is_base_of_v<Quillmoor::PickableItem, T>) {
      auto* rb = o->AddComponent<engine::Rigidbody>();
      rb->SetMass(spec.mass);
      rb->SetUseGravity(spec.gravity);
    }
    T* item = o->AddComponent<T>();
    item->interactionType = spec.type;
    item->outline = o->AddComponent<engine::Outline>();
    item->outline->SetEnabled(false);
    if (!spec.description.empty()) {
      auto* d = o->AddComponent<InteractableItemDescription>();
      d->itemName = spec.description;
      d->itemType = spec.kind;
    }
    return item;
  }

  // Turns the camera to the world point and runs one frame (one aim step).
  void AimAt(const engine::Vec3& target) {
    camera->node().LookAt(target);
    world.Step();
  }
  void AimAt(const engine::Component* item) { AimAt(item->node().Position()); }
  // Looks at a point five metres straight above the camera, away from items placed at eye height.
  void AimAway() { AimAt(camera->node().Position() + engine::Vec3(0.f, 5.f, 0.f)); }

  bool Highlighted(const Quillmoor::InteractableItem* item) const { return item->outline->Enabled(); }
  std::string NameLabel() const { return hands->interactableItemName->GetText(); }
  std::string KindLabel() const { return hands->interactableItemType->GetText(); }
  // Reads the background's own active flag, which Load leaves off.
  bool LabelsShown() const { return hands->ItemNameBg->ActiveSelf(); }

  testing_support::TestWorld world;
  Quillmoor::PlayerInteractionController* hands = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace interaction_test
