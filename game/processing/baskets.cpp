#include "game/processing/baskets.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/services/haptics.h"
#include "game/core/material_ledger.h"
#include "game/player/trashable_item.h"
#include "game/processing/sorting_box.h"

namespace Quillmoor {

void Baskets::Start() {
  engine::CheckRequired(*this, {{"myInventory", myInventory},
                                {"sortingBoxSpawnPoint", sortingBoxSpawnPoint},
                                {"sortingBoxPrefab", sortingBoxPrefab}});
  if (Inventory* inv = myInventory.Get(); inv && !inv->IsEmpty()) CreateSortingBox();
}

void Baskets::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.Owner();
  // A shape of an item already dropped this step (into this or the next basket).
  if (o.IsDestroying()) return;
  if (TrashableItem* item = o.GetComponent<TrashableItem>()) Drop(*item);
}

void Baskets::Drop(TrashableItem& item) {
  ComboTimer* combo = comboTimer.Get();
  if (item.type == myType) {
    CreateSortingBox();
    // A full basket cannot take the unit: it is lost with the item, and booked so (the books
    // would otherwise miss it).
    if (Inventory* inv = myInventory.Get(); inv && !inv->AddItem(myType, 1)) {
      MaterialLedger::Record(LedgerCount::UnitsWasted, 1);
      engine::Log::Warning("Baskets: '" + Name() + "' is full; the item dropped in is lost");
    }
    // A box already taken off (it holds its count since) keeps mirroring the basket: what is
    // sorted while it stands in storage is in storage with it, and its sale empties the basket
    // of exactly what it was paid for.
    if (SortingBox* box = sortingBox.Get(); box && box->myInventory && !box->myInventory->IsEmpty())
      box->TakeBasketCount();
    if (combo) combo->AddCombos(basketId);
    PlayPlacementSound(true);
    engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  } else {
    PlayPlacementSound(false);
    MaterialLedger::Record(LedgerCount::UnitsWasted, 1);
    if (CameraShake* shake = cameraShake.Get()) shake->StartCameraShake();
    if (combo) combo->ShowWrongPlacementUI(basketId);
    engine::Haptics::Current().PlayConstant(1.f, 0.f, kWrongVibrationSeconds);
  }
  if (combo) ++combo->totalItems;
  engine::Destroy(item.Owner());
  OnItemAdded.Invoke();
}

void Baskets::CreateSortingBox() {
  if (sortingBox) return;
  if (!sortingBoxPrefab) {
    engine::Log::Warning("Baskets: '" + Name() + "' has no sorting box template");
    return;
  }
  engine::SceneObject* o = engine::Instantiate(sortingBoxPrefab);
  SortingBox* box = o ? o->GetComponent<SortingBox>() : nullptr;
  if (!box) {
    engine::Log::Warning("Baskets: the sorting box template of '" + Name() + "' makes no SortingBox");
    if (o) engine::Destroy(o);
    return;
  }
  sortingBox = box;
  box->inventory = myInventory;
  ResetSortingBoxPosition();
}

void Baskets::ResetSortingBoxPosition() {
  SortingBox* box = sortingBox.Get();
  if (!box) return;
  engine::SceneObject& o = box->Owner();
  if (engine::SceneObject* spawn = sortingBoxSpawnPoint.Get()) o.node().SetParent(&spawn->node());
  o.node().SetLocalPosition(engine::Vec3(0.f));
  o.node().SetRotation(engine::QuatIdentity());
  box->Open();
}

void Baskets::PlayPlacementSound(bool correctPlacement) {
  engine::AudioSource* source = comboAudioSource.Get();
  const size_t i = correctPlacement ? 0 : 1;
  if (!source || i >= comboSounds.size()) return;
  source->Stop();
  source->clip = comboSounds[i];
  source->Play();
}

}  // namespace Quillmoor
