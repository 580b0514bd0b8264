/*
 * Turns contract terms into cards and lays them out in a row on the laptop's page. Each set of
 * terms becomes a template that carries its own copy of them; building it makes a card with its
 * texts, icon and buttons, whose clicks lead to the card's Contract. The page gives the full list
 * of templates to the ContractsManager, then builds the first cards itself through the same kind
 * of template, so both share one layout and one rule for picking a free place.
 */
#include "game/scenes/contracts_page.h"

#include "engine/ui/icons.h"
#include "engine/ui/rect_node.h"
#include "game/presentation/palette.h"
#include "game/presentation/icons.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::SceneObject;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;

namespace {

constexpr Vec2 kCardSize{330.f, 560.f};
constexpr float kCardGap = 24.f;
constexpr float kInner = 290.f;
const Vec4 kCardColor{0.22f, 0.26f, 0.315f, 1.f};
const Vec4 kDone{0.36f, 0.8f, 0.45f, 1.f};

// One centred line of card text. `y` is measured from the card's top edge, so it is negative going
// down, and the box is 16 units taller than the font size: a size of 30 gives a box 46 high.
engine::Text* Line(engine::Scene& s, const char* name, SceneObject* card, float y, float size, Vec4 color,
                   bool bold = false, const std::string& text = "") {
  return ui::MakeText(s, name, card, {0.5f, 1.f}, {0.f, y}, {kInner, size + 16.f}, text, size,
                      TextAnchor::MiddleCenter, color, bold)
      ->GetComponent<engine::Text>();
}

}  // namespace

const std::vector<ContractScriptable>& ShippedContractTerms(const ItemCatalog& items) {
  using Quillmoor::InventoryItemType;
  // Built on the first call only. The entries keep pointers into the catalog passed then, so that
  // catalog must outlive every use of the list, and a different catalog passed later has no
  // effect.
  static const std::vector<ContractScriptable> terms = {
      {120.f, "Greenline Paper Mill", 10, &items.Get(InventoryItemType::Paper)},
      {150.f, "Harbour Cans Ltd", 8, &items.Get(InventoryItemType::Metal)},
      {135.f, "Polymer Works", 10, &items.Get(InventoryItemType::Plastic)},
      {160.f, "Oakridge Boards", 12, &items.Get(InventoryItemType::Wood)},
      {210.f, "Greenline Paper Mill", 18, &items.Get(InventoryItemType::Paper)},
      {240.f, "Harbour Cans Ltd", 15, &items.Get(InventoryItemType::Metal)},
  };
  return terms;
}

namespace {

// The first place in the row that no card holds: a delivered card's place is taken by the
// next card, which neither covers another card nor shares its name.
int FreeSlot(const engine::Node* parent) {
  if (!parent) return 0;
  // Ends without an upper bound because the parent has finitely many children, and each can hold
  // only one name. With "Contract1" and "Contract3" in the row, slot 0 is taken and slot 1 is
  // returned, for "Contract2". A card already being destroyed does not hold its place.
  for (int slot = 0;; ++slot) {
    const std::string name = "Contract" + std::to_string(slot + 1);
    bool taken = false;
    for (int i = 0; i < parent->ChildCount() && !taken; ++i) {
      const SceneObject* o = parent->Child(i)->Object();
      taken = o && !o->IsDestroying() && o->Name() == name;
    }
    if (!taken) return slot;
  }
}

}  // namespace

engine::Template ContractCardTemplate(const ContractScriptable& terms) {
  engine::Template t;
  t.name = "Contract";
  // Captures the terms by value, so the template stays usable after the caller's reference is
  // gone.
  t.build = [terms](engine::Scene& s, engine::Node* parent) {
    // Picked before the new card joins the row; otherwise the card could count among the names it
    // is compared with.
    const int index = FreeSlot(parent);
    SceneObject* card = s.CreateObject("Contract" + std::to_string(index + 1));
    if (parent) card->node().SetParent(parent, false);
    // The place in the row sets the x offset: index 2 gives 2 * (330 + 24) = 708.
    card->AddComponent<engine::RectNode>()->Place({0.f, 1.f}, {index * (kCardSize.x + kCardGap), 0.f}, kCardSize);
    card->GetComponent<engine::RectNode>()->pivot = {0.f, 1.f};
    ui::AddImage(card, kCardColor, ui::kPanelRadius);

    auto* c = card->AddComponent<Contract>();
    c->price = terms.price;
    c->companyName = terms.companyName;
    c->quantity = terms.quantity;
    c->inventoryItem = terms.inventoryItem;
    c->companyNameText = Line(s, "Company", card, -30.f, ui::kBodySize, ui::kText, true);
    SceneObject* icon = ui::Element(s, "Icon", card, {0.5f, 1.f}, {0.f, -90.f}, {96.f, 96.f});
    c->itemImage = ui::AddImage(icon, ui::kText);
    c->itemImage->raycastTarget = false;
    c->itemsQuantity = Line(s, "Quantity", card, -200.f, ui::kHeadingSize, ui::kText, true);
    c->itemName = Line(s, "Kind", card, -262.f, ui::kBodySize, ui::kTextDim);
    c->contractPrice = Line(s, "Price", card, -314.f, ui::kHeadingSize, palette::kCoinGold, true);
    c->time = Line(s, "Time", card, -372.f, ui::kSmallSize, ui::kTextDim);
    // Shares its height on the card with "Time", so the two must not be shown together.
    c->completed = Line(s, "Completed", card, -372.f, ui::kBodySize, kDone, true, "Completed");
    c->status = Line(s, "Status", card, -412.f, ui::kSmallSize, ui::kRed, true, "Not enough in storage");
    engine::Button* accept = ui::MakeButton(s, "Accept", card, {0.5f, 0.f}, {0.f, 30.f}, {kInner, 84.f}, "Accept");
    // Lies exactly over "Accept", so only one of the two buttons may be visible at a time.
    engine::Button* deliver =
        ui::MakeButton(s, "Deliver", card, {0.5f, 0.f}, {0.f, 30.f}, {kInner, 84.f}, "Deliver", ui::kOrange);
    c->dealBtn = accept;
    c->deliverBtn = deliver;
    // The click handlers hold a Ref instead of a raw pointer and look it up on each click, so a
    // click that arrives after the card is gone does nothing.
    engine::Ref<Contract> self = c;
    accept->onClick.AddListener(c, [self] {
      if (Contract* k = self.Get()) k->GetContract();
    });
    deliver->onClick.AddListener(c, [self] {
      if (Contract* k = self.Get()) k->Deliver();
    });
    // On the accept button's left, pointing at its label.
    SceneObject* pointer = ui::Element(s, "Indication", card, {0.5f, 0.f}, {-105.f, 72.f}, {44.f, 44.f});
    ui::AddImage(pointer, palette::kCoinGold)->sprite = std::string(engine::icons::kArrow);
    pointer->GetComponent<engine::Image>()->raycastTarget = false;
    pointer->SetActive(false);
    c->indication = pointer;
    return card;
  };
  return t;
}

ContractsManager* BuildContractsPage(engine::Scene& s, SceneObject* pages, const ItemCatalog& items) {
  SceneObject* page = ui::Fill(s, "Contracts", pages);
  ui::MakeText(s, "Title", page, {0.f, 1.f}, {10.f, -10.f}, {900.f, 60.f}, "Orders from clients",
               ui::kHeadingSize, TextAnchor::MiddleLeft, ui::kText, true);
  SceneObject* cards = s.CreateObject("Cards", page);
  cards->AddComponent<engine::RectNode>()->Stretch(10.f, 10.f, 10.f, 90.f);

  // Created outside the page, so hiding the page below does not deactivate the manager.
  auto* manager = s.CreateObject("ContractsManager")->AddComponent<ContractsManager>();
  manager->spawnParent = cards;
  // Must equal the step the card template uses for its x offset, 330 + 24 = 354, or the manager's
  // idea of the row would drift from where the cards really stand.
  manager->cardStride = kCardSize.x + kCardGap;
  const std::vector<ContractScriptable>& terms = ShippedContractTerms(items);
  for (const ContractScriptable& t : terms) manager->contracts.push_back(ContractCardTemplate(t));
  // The designers' cards on the page at start, filled as the manager fills its own.
  for (int i = 0; i < kContractCardsAtStart && i < static_cast<int>(terms.size()); ++i) {
    SceneObject* o = ContractCardTemplate(terms[static_cast<size_t>(i)]).build(s, &cards->node());
    // Has to come after the build, which sets the price, company, quantity and item as well as the
    // text fields. These first terms also remain in the manager's list.
    o->GetComponent<Contract>()->GenerateContract();
  }
  page->SetActive(false);
  return manager;
}

}  // namespace game
