#pragma once
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "game/market/laptop.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_manager.h"

namespace game {

// Opens the laptop as soon as the scene runs, and the first card's bargain once the screen
// is up.
class ShopPreviewDriver : public engine::Behaviour {
 public:
  bool openBargain = false;
  void Start() override { StartSequence(Drive()); }
  const char* TypeName() const override { return "ShopPreviewDriver"; }

 private:
  engine::Sequence Drive() {
    co_await engine::NextFrame();
    Laptop* laptop = Laptop::instance.Get();
    engine::SceneObject* player = engine::Engine::Current().Scenes().Find("Player");
    if (!laptop || !player) co_return;
    laptop->Interact(player);
    if (!openBargain) co_return;
    co_await engine::WaitUntil([] {
      engine::SceneObject* screen = engine::Engine::Current().Scenes().Find("LaptopScreen");
      return screen && screen->ActiveInHierarchy();
    });
    co_await engine::Wait(0.2f);
    if (auto* manager = Quillmoor::ShopManager::instance.Get(); manager && !manager->shopDeals.empty())
      if (Quillmoor::ShopDeal* card = manager->shopDeals.front().Get()) card->StartBargain();
  }
};

}  // namespace game
