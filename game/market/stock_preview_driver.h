#pragma once
// A look-only driver for designers and screenshots: with the gameplay scene running it buys
// the paper shredder (and, if asked, has it delivered at once and pressing two bales), puts
// bales and filled boxes into the storage area, and opens the laptop on one of its pages.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/template.h"
#include "engine/ui/button.h"
#include "game/flow/area_detector.h"
#include "game/items/inventory.h"
#include "game/market/buyable_item.h"
#include "game/market/laptop.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_manager.h"
#include "game/processing/baskets.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/sorting_box.h"

namespace game {

class StockPreviewDriver : public engine::Behaviour {
 public:
  bool buyPaperShredder = true;
  bool deliverAtOnce = false;
  int unitsToPress = 0;  // put into the paper shredder and pressed
  // Dropped into the storage area: `bales` of the bale template, and one sorting box from
  // each basket named in `boxUnits` ("Paper") holding that many units.
  engine::Template baleTemplate;
  int bales = 0;
  std::vector<std::pair<std::string, int>> boxUnits;
  std::string openTab;  // "Market", "Machines" or empty: the laptop stays shut

  void Start() override { StartSequence(Drive()); }
  const char* TypeName() const override { return "StockPreviewDriver"; }

 private:
  static engine::SceneObject* Find(const std::string& path) { return engine::Engine::Current().Scenes().Find(path); }

  engine::Sequence Drive() {
    co_await engine::NextFrame();
    engine::SceneObject* machine = Find("Warehouse/Shredder_Paper");
    auto* buyable = machine ? machine->GetComponent<Quillmoor::BuyableItem>() : nullptr;
    if (buyPaperShredder && buyable && buyable->shopItem) buyable->shopItem->BuyItem();
    if (deliverAtOnce && buyable) buyable->GiveDelivery();
    if (auto* crusher = machine ? machine->GetComponent<Quillmoor::CrushingMachine>() : nullptr;
        crusher && unitsToPress > 0) {
      crusher->AddItems(unitsToPress);
      crusher->StartProduction();
    }
    auto* shop = Quillmoor::ShopManager::instance.Get();
    if (const Quillmoor::AreaDetector* area = shop ? shop->areaDetector.Get() : nullptr) {
      const engine::Vec3 at = area->node().Position();
      for (int i = 0; i < bales; ++i)
        engine::Instantiate(baleTemplate, at + engine::Vec3(-3.f + 0.8f * static_cast<float>(i % 4), 0.4f + 0.5f * static_cast<float>(i / 4), 1.5f),
                            engine::QuatIdentity());
      for (size_t i = 0; i < boxUnits.size(); ++i) {
        engine::SceneObject* drop = Find("Warehouse/SortingMachine/Basket_" + boxUnits[i].first + "/Drop");
        auto* basket = drop ? drop->GetComponent<Quillmoor::Baskets>() : nullptr;
        Quillmoor::Inventory* units = basket ? basket->myInventory.Get() : nullptr;
        if (!units) continue;
        units->AddItem(basket->myType, boxUnits[i].second);
        basket->CreateSortingBox();
        Quillmoor::SortingBox* box = basket->sortingBox.Get();
        if (!box) continue;
        box->TakeBasketCount();
        box->node().SetParent(nullptr, false);
        box->node().SetPosition(at + engine::Vec3(-2.5f + 1.2f * static_cast<float>(i), 0.02f, 3.f));
      }
    }
    if (openTab.empty()) co_return;
    co_await engine::Wait(0.5f);
    Laptop* laptop = Laptop::instance.Get();
    engine::SceneObject* player = Find("Player");
    if (!laptop || !player) co_return;
    laptop->Interact(player);
    co_await engine::Wait(Laptop::kEnterDuration + 0.2f);
    if (engine::SceneObject* tab = Find("LaptopScreen/Desktop/Window/Tabs/" + openTab))
      if (auto* b = tab->GetComponent<engine::Button>()) b->onClick.Invoke();
  }
};

}  // namespace game
