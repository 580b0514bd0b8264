/*
 * Plays the player's part in a preview: a single sequence, started in Start, opens the laptop and
 * then follows one of two paths picked by the public fields. A positive contractsStage leads to
 * the Contracts page and wins over openBargain, which is then not read. If the laptop, the player
 * or something else a path needs is missing, the sequence ends without a message. The fields are
 * read while the sequence runs, so set them before it starts.
 */
#pragma once
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_query.h"
#include "game/items/inventory.h"
#include "game/market/contract.h"
#include "game/market/laptop.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_manager.h"

namespace game {

// Opens the laptop as soon as the scene runs, and the first card's bargain once the screen
// is up.
class ShopPreviewDriver : public engine::Behaviour {
 public:
  bool openBargain = false;
  // The Contracts page: 1 shows it with the first card accepted, 2 also tries to deliver the
  // accepted card short of stock (the status line), 3 delivers it (the completed marker).
  int contractsStage = 0;
  void Start() override { StartSequence(Drive()); }
  const char* TypeName() const override { return "ShopPreviewDriver"; }

 private:
  engine::Sequence Drive() {
    // One frame passes before the lookups, which gives the scene's other objects time to start up
    // and register their instances.
    co_await engine::NextFrame();
    Laptop* laptop = Laptop::instance.Get();
    engine::SceneObject* player = engine::Engine::Current().Scenes().Find("Player");
    if (!laptop || !player) co_return;
    laptop->Interact(player);
    if (contractsStage > 0) {
      // The screen may not be up straight after Interact, so the click waits until it is active,
      // plus a short pause.
      co_await engine::WaitUntil([] {
        engine::SceneObject* screen = engine::Engine::Current().Scenes().Find("LaptopScreen");
        return screen && screen->ActiveInHierarchy();
      });
      co_await engine::Wait(0.2f);
      engine::UiQuery::Click("LaptopScreen/Desktop/Window/Tabs/Contracts");
      ContractsManager* m = ContractsManager::instance.Get();
      if (!m || !m->spawnParent) co_return;
      std::vector<Contract*> cards = m->spawnParent->GetComponentsInChildren<Contract>(true);
      if (cards.empty()) co_return;
      // Kept as a Ref because stage 3 waits a frame before using the card again; the later Get
      // tells whether it still exists.
      engine::Ref<Contract> card = cards.front();
      card->GetContract();
      if (contractsStage == 3) {
        // The card's whole quantity, standing in the storage area.
        Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
        Quillmoor::AreaDetector* area = shop ? shop->areaDetector.Get() : nullptr;
        if (!area || !card->inventoryItem) co_return;
        engine::SceneObject* o = engine::Engine::Current().Scenes().Active().CreateObject("PreviewStock");
        o->SetLayer(engine::LayerMask::NameToLayer("Item"));
        // Placed at the centre of the detector's box, and kinematic so that it stays there instead
        // of falling.
        o->node().SetPosition(area->BoxCenter());
        o->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.5f));
        o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* inv = o->AddComponent<Quillmoor::Inventory>();
        // A single entry that exactly covers the contract: for a quantity of 12, both the entry
        // and the maximum are 12.
        inv->items = {{card->inventoryItem, card->quantity}};
        inv->maxQuantity = card->quantity;
        co_await engine::NextFrame();
      }
      // Stages 2 and 3 share this call; they differ only in whether stock was added above.
      if (contractsStage >= 2)
        if (Contract* c = card.Get()) c->Deliver();
      co_return;
    }
    if (!openBargain) co_return;
    co_await engine::WaitUntil([] {
      engine::SceneObject* screen = engine::Engine::Current().Scenes().Find("LaptopScreen");
      return screen && screen->ActiveInHierarchy();
    });
    co_await engine::Wait(0.2f);
    // Only the first card is used; an empty list or an emptied reference simply ends the sequence.
    if (auto* manager = Quillmoor::ShopManager::instance.Get(); manager && !manager->shopDeals.empty())
      if (Quillmoor::ShopDeal* card = manager->shopDeals.front().Get()) card->StartBargain();
  }
};

}  // namespace game
