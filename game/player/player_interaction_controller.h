#pragma once
// PlayerInteractionController: the player's hands. Every frame a ray from the camera centre
// finds the usable item aimed at (highlight, name and kind labels); the interact button uses
// it; carried items are dropped or thrown from here.
#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "game/player/interactable_item.h"
#include "game/player/pickable_item.h"

namespace Quillmoor {

class PlayerTrashPickController;

class PlayerInteractionController : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> _camera;                      // main camera, after creation
  engine::Ref<PickableItem> _currentPickedItem;             // carried item, or none
  engine::Ref<InteractableItem> _interactingItem;           // hit this frame, or none
  engine::Ref<PlayerTrashPickController> trashPickHandler;  // on the same object
  float rayDistance = 3.f;
  float standOffDistance = 5.f;  // the reach for items used from afar
  engine::Ref<engine::SceneObject> moveableHolder;            // carried bags and bundles
  engine::Ref<engine::SceneObject> moveableHolderSortingBox;  // a carried sorting box
  engine::Vec3 throwOffset{0.f};
  bool isItemPicked = false;
  bool isInteracting = false;
  float forceFillSpeed = 1.f;
  float maxForce = 1000.f;
  engine::Event<> onItemDetect, onItemLost;
  bool detectTriggered = false;
  engine::Event<> onItemPick, onItemDrop;
  bool pickTriggered = false;
  engine::Ref<engine::Text> interactableItemType, interactableItemName;
  engine::Ref<engine::SceneObject> ItemNameBg;
  bool itemDetailShown = false;
  engine::Ref<InteractableItem> lastItem;
  InteractionWith defaultInteractionType = InteractionWith::Player;
  InteractionWith currentInteractionType = InteractionWith::Player;

  void Start() override;
  // The aim step, then the event step.
  void Update() override;
  // Hands put away (the player hidden at the laptop, the object switched off): nothing stays
  // aimed at, so no highlight, labels or interact button linger while no aim runs.
  void OnDisable() override;

  void Interact();
  void PickItem(PickableItem* pickable);
  void DropItem();
  void ThrowItem(float force);
  void ResetPickedItem();
  void RotateLeft();
  void RotateRight();
  void ShowItemDetail(InteractableItem* item);
  void HideItemDetail();
  void ResetInteraction();

  const char* TypeName() const override { return "PlayerInteractionController"; }
  void Inspect(engine::InspectVisitor& v) override;

 private:
  engine::PhysicsWorld::RaycastCache aimCache_;  // the aim asks again only when something changed
  void Aim();
  void Detect(InteractableItem* item);
  void RaiseEdgeEvents();
  engine::Vec3 ViewForward() const;
};

}  // namespace Quillmoor
