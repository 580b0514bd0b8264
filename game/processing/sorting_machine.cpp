/*
 * Takes trash bags into a stock, feeds the stock item by item onto a belt, and lets the player
 * drag the items with the pointer towards the baskets. StartSorting launches the SpawnTrash
 * sequence; when the stock has run out, that sets checkForWin, and CheckWin then waits each frame
 * until the belt is clear and no item is moving. itemsOut_ links the parts: spawning fills it, the
 * win check looks for moving items in it, and saving counts its items as stock. Counts are
 * restored in Awake and written in LateUpdate, after the frame's changes.
 */
#include "game/processing/sorting_machine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "game/items/material.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/core/random.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"
#include "game/processing/baskets.h"
#include "game/processing/combo_timer.h"

namespace Quillmoor {

// The restore has to come before the first SaveCounts, which would otherwise overwrite the saved
// counts with the starting ones.
void SortingMachine::Awake() { RestoreCounts(); }

void SortingMachine::LateUpdate() { SaveCounts(); }

void SortingMachine::Start() {
  engine::CheckRequired(*this, {{"inventory", inventory},
                                {"outputPosition", outputPosition},
                                {"outputBeltAreaDetector", outputBeltAreaDetector}});
}

void SortingMachine::Update() {
  CheckWin();
  HandleItemDrag();
}

// Releasing here gives a held item back to physics; otherwise it would stay kinematic, hanging
// where the drag left it.
void SortingMachine::OnDisable() {
  isSorting = false;
  Release();
}

void SortingMachine::OnCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* o = collision.object;
  // A bag already poured in can still touch the machine while its destruction is pending; it must
  // not be taken twice.
  if (!o || o->IsDestroying()) return;
  if (TrashBag* bag = o->GetComponent<TrashBag>()) TakeBag(*bag);
}

// All or nothing: both checks run before anything moves, so a refused bag keeps its full contents
// and the stock is unchanged.
bool SortingMachine::TakeBag(TrashBag& bag) {
  Inventory* stock = inventory.Get();
  Inventory* contents = bag.inventory.Get();
  if (!stock || !contents) return false;
  // Exchange drops what the stock refuses; a bag that does not fit whole stays a bag.
  for (const auto& e : contents->items) {
    if (e.item && e.quantity > 0 && !stock->GetItemEntryByType(e.item->InventoryItemType)) {
      engine::Log::Warning("SortingMachine: refused a bag holding " +
                           std::string(ToString(e.item->InventoryItemType)));
      return false;
    }
  }
  // The sum is made in long long so that two large counts cannot overflow int. A bag that fills
  // the stock exactly is accepted: with 90 of 100 held, 10 more fit and 11 do not.
  if (static_cast<long long>(stock->GetTotalQuantity()) + contents->GetTotalQuantity() > stock->maxQuantity) {
    engine::Log::Info("SortingMachine: the machine is too full for this bag");
    return false;
  }
  ExchangeInventory::Exchange(*contents, *stock);
  engine::Destroy(bag.Owner());
  return true;
}

bool SortingMachine::StartSorting() {
  if (IsRunning() || RotationQuantity() <= 0) return false;
  if (ComboTimer* combo = ComboTimer::instance.Get()) combo->ResetRun();
  engine::Log::Info("SortingMachine: sorting started with " + std::to_string(RotationQuantity()) + " items");
  isSorting = true;
  StartSequence(SpawnTrash());
  return true;
}

int SortingMachine::TotalQuantity() const {
  const Inventory* stock = inventory.Get();
  return stock ? stock->GetTotalQuantity() : 0;
}

// Counts only the types that SpawnTrash hands out. TotalQuantity may include others, and a spawn
// loop waiting for those to run out would never end.
int SortingMachine::RotationQuantity() const {
  const Inventory* stock = inventory.Get();
  if (!stock) return 0;
  int total = 0;
  for (InventoryItemType t : kSpawnRotation)
    if (const auto* e = stock->GetItemEntryByType(t)) total += e->quantity;
  return total;
}

std::vector<TrashableItem*> SortingMachine::GetTrashableItems() const {
  const AreaDetector* detector = outputBeltAreaDetector.Get();
  if (!detector) return {};
  return detector->DetectObjectOfType<TrashableItem>();
}

engine::Sequence SortingMachine::SpawnTrash() {
  isSorting = true;
  int rotation = -1;
  while (RotationQuantity() > 0) {
    if (static_cast<int>(GetTrashableItems().size()) < atATimeSpawnLimit) {
      // Steps through 0, 1, 2, 3 and back to 0, starting from -1, so the types take turns while
      // they last.
      rotation = rotation == 3 ? 0 : rotation + 1;
      // Looked up at every turn: units returned from the belt end count at once.
      Inventory::InventoryEntry* entry =
          inventory ? inventory->GetItemEntryByType(kSpawnRotation[static_cast<size_t>(rotation)]) : nullptr;
      // A type that has run out costs one frame, not a whole spawnDelay. With a single type left,
      // its units come one delay and three frames apart.
      if (!entry || entry->quantity <= 0) {
        co_await engine::NextFrame();
        continue;
      }
      // The unit leaves the stock only once its object exists; a failed spawn keeps it for a later
      // turn. Nothing suspends between the two steps, so the stock plus the items out stays
      // constant for saving: 5 becomes 4 + 1.
      if (spawnRandomEntry(*entry)) --entry->quantity;
    }
    co_await engine::Wait(spawnDelay);
  }
  isSorting = false;
  checkForWin = true;
}

bool SortingMachine::spawnRandomEntry(const Inventory::InventoryEntry& entry) {
  const InventoryItem& item = *entry.item;
  const engine::Template* tmpl = nullptr;
  // Variants win over the single prefab. The random index relies on the integer Range leaving out
  // its upper end.
  if (!item.prefabOfVariants.empty())
    tmpl = &item.prefabOfVariants[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(item.prefabOfVariants.size())))];
  else if (item.prefab)
    tmpl = &item.prefab;
  if (!tmpl || !*tmpl) {
    engine::Log::Error("SortingMachine: no item template for " +
                       std::string(ToString(item.InventoryItemType)));
    return false;
  }
  engine::Vec3 at = outputPosition ? outputPosition->node().Position() : node().Position();
  at.x += engine::Random::Range(-kSpawnXJitter, kSpawnXJitter);
  engine::SceneObject* o = engine::Instantiate(*tmpl, at, engine::QuatIdentity());
  if (!o) return false;
  // Dropping dead refs at each spawn keeps the list about as long as the number of items really
  // out.
  std::erase_if(itemsOut_, [](const engine::Ref<TrashableItem>& r) { return !r || r->Owner().IsDestroying(); });
  if (TrashableItem* item = o->GetComponent<TrashableItem>()) itemsOut_.emplace_back(item);
  return true;
}

bool SortingMachine::ItemInFlight() const {
  if (draggedItem) return true;
  for (const auto& r : itemsOut_) {
    const TrashableItem* item = r.Get();
    if (!item || item->Owner().IsDestroying()) continue;
    const auto* body = item->GetComponent<engine::Rigidbody>();
    // A kinematic body is not moved by physics and a slow one counts as lying still, so an item
    // left at rest off the belt does not hold up the end of the run.
    if (body && !body->IsKinematic() && glm::length(body->Velocity()) > kAtRestSpeed) return true;
  }
  return false;
}

void SortingMachine::CheckWin() {
  // An item lifted off the belt or falling into a basket is not sorted yet: the run's score
  // must count its drop.
  if (!checkForWin || !GetTrashableItems().empty() || ItemInFlight()) return;
  // Cleared before the event goes out, so the completion is reported once per run although Update
  // checks every frame.
  checkForWin = false;
  engine::Log::Info("SortingMachine: sorting complete");
  onSortingComplete.Invoke();
  if (ComboTimer* combo = ComboTimer::instance.Get()) combo->SortedItemsWeight();
}

}  // namespace Quillmoor

namespace Quillmoor {

Baskets* SortingMachine::BasketFor(InventoryItemType type) const {
  switch (type) {
    case InventoryItemType::Paper: return paperBasket.Get();
    case InventoryItemType::Plastic: return plasticBasket.Get();
    case InventoryItemType::Wood: return woodBasket.Get();
    case InventoryItemType::Metal: return metalBasket.Get();
    // Types without a basket give null: ShowHint then lights nothing, and SaveCounts skips the
    // basket part.
    default: return nullptr;
  }
}

// Sets every basket on or off in one pass, so the one lit before goes dark without being
// remembered. Null turns them all off.
void SortingMachine::ShowHint(const Baskets* lit) {
  for (Baskets* b : {paperBasket.Get(), plasticBasket.Get(), metalBasket.Get(), woodBasket.Get()}) {
    if (!b) continue;
    const bool on = b == lit;
    if (engine::Outline* o = b->outline.Get()) o->SetEnabled(on);
    if (engine::SceneObject* a = b->arrow.Get()) a->SetActive(on);
  }
}

void SortingMachine::Release() {
  if (TrashableItem* item = draggedItem.Get())
    if (auto* body = item->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  draggedItem = nullptr;
  ShowHint(nullptr);
}

void SortingMachine::HandleItemDrag() {
  engine::Camera* camera = _camera.Get();
  // Nothing is dragged through a camera that is not showing.
  if (!camera || !camera->IsActiveAndEnabled()) {
    if (draggedItem) Release();
    return;
  }
  const engine::Ray ray = camera->ScreenPointToRay(engine::Input::PointerPosition());
  if (engine::Input::GetPointerDown()) {
    // Trigger volumes (the baskets' mouths, the belt end) are not things to grab.
    const auto hit = engine::Physics::Raycast(ray.origin, ray.direction, 1e5f,
                                              engine::LayerMask::kDefaultRaycastLayers, true);
    engine::SceneObject* o = hit ? hit->Object() : nullptr;
    TrashableItem* item = o ? o->GetComponent<TrashableItem>() : nullptr;
    if (item && !o->IsDestroying()) {
      draggedItem = item;
      // Keeps the grabbed point under the pointer instead of pulling the item's centre to it. The
      // vertical part counts as well: with the centre at 1.0, the hit at 1.2 and a pick offset of
      // 0.5, the item is held at 1.5 - 0.2 = 1.3.
      offset = item->node().Position() - hit->point;
      itemPickHeight = item->node().Position().y + itemPickHeightOffset;
    }
  }
  // A dragged item destroyed meanwhile (dropped into a basket) reads as none: let go.
  TrashableItem* item = draggedItem.Get();
  if (!item) {
    ShowHint(nullptr);
    return;
  }
  // A nearly level ray meets the horizontal plane at pick height too far off or not at all, and a
  // distance of zero or less puts the crossing behind the camera; in both cases the item stays
  // where it is. From a ray origin at y 5 with direction y -0.6, a height of 2 is met at distance
  // 5.
  if (std::abs(ray.direction.y) > 1e-6f) {
    const float distance = (itemPickHeight - ray.origin.y) / ray.direction.y;
    if (distance > 0.f) {
      if (auto* body = item->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
      item->node().SetPosition(ray.GetPoint(distance) + offset);
    }
  }
  ShowHint(BasketFor(item->type));
  // Checked after the move, so the item is let go at the pointer's last position, and a press and
  // release within one frame still ends the drag.
  if (engine::Input::GetPointerUp()) Release();
}

}  // namespace Quillmoor

namespace Quillmoor {

std::string SortingMachine::StockKey(InventoryItemType type) {
  return std::string("SortingMachineStock") + Material(type).name;
}

std::string SortingMachine::BasketKey(InventoryItemType type) {
  return std::string("SortingBasket") + Material(type).name;
}

// Items on the belt or in the hand are saved as if still in the machine: 7 in stock and 2 out are
// stored as 9, so leaving in the middle of a run does not lose them.
int SortingMachine::StockWithItemsOut(InventoryItemType type) const {
  const Inventory* stock = inventory.Get();
  const Inventory::InventoryEntry* e = stock ? stock->GetItemEntryByType(type) : nullptr;
  int n = e ? e->quantity : 0;
  // An item destroyed this frame has already been counted by the basket or the catcher.
  for (const auto& r : itemsOut_)
    if (const TrashableItem* item = r.Get(); item && !item->Owner().IsDestroying() && item->type == type) ++n;
  return n;
}

void SortingMachine::SaveCounts() const {
  // Only what changed is written; the store hands the frame's writes to its writer thread.
  engine::Settings& store = engine::Settings::Current();
  for (InventoryItemType t : kSpawnRotation) {
    const int stock = StockWithItemsOut(t);
    // The default of -1 can never equal a real count, so a missing key is written even when the
    // count is 0.
    if (store.GetInt(StockKey(t), -1) != stock) store.SetInt(StockKey(t), stock);
    const Baskets* b = BasketFor(t);
    const Inventory* inv = b ? b->myInventory.Get() : nullptr;
    if (!inv) continue;
    const int sorted = inv->GetTotalQuantity();
    if (store.GetInt(BasketKey(t), -1) != sorted) store.SetInt(BasketKey(t), sorted);
  }
}

void SortingMachine::RestoreCounts() {
  const engine::Settings& store = engine::Settings::Current();
  auto restore = [&store](Inventory* inv, const std::string& key, InventoryItemType t) {
    // Without a saved value the inventory keeps the quantity it was set up with. A saved one
    // replaces that quantity and is not added to it.
    if (!inv || !store.HasKey(key)) return;
    Inventory::InventoryEntry* e = inv->GetItemEntryByType(t);
    if (!e) return;
    // A damaged value never makes more than the inventory holds.
    e->quantity = store.GetIntInRange(key, 0, 0, std::max(0, inv->maxQuantity));
  };
  for (InventoryItemType t : kSpawnRotation) {
    restore(inventory.Get(), StockKey(t), t);
    if (Baskets* b = BasketFor(t)) restore(b->myInventory.Get(), BasketKey(t), t);
  }
}

}  // namespace Quillmoor
