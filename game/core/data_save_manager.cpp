#include "game/core/data_save_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/settings/settings.h"
#include "game/items/material.h"

using Quillmoor::Inventory;
using Quillmoor::InventoryItemType;

engine::Ref<DataSaveManager> DataSaveManager::instance;

namespace {

// Farther than any hall reaches: a damaged position never puts an object out of the world.
constexpr float kMaxCoordinate = 10000.f;

// Writes only what differs, so a resting warehouse costs the store nothing; true on a write.
bool SetIntIfChanged(engine::Settings& store, const std::string& key, int value) {
  if (store.HasKey(key) && store.GetInt(key, value + 1) == value) return false;
  store.SetInt(key, value);
  return true;
}

bool SetFloatIfChanged(engine::Settings& store, const std::string& key, float value) {
  if (store.HasKey(key) && store.GetFloat(key, value + 1.f) == value) return false;
  store.SetFloat(key, value);
  return true;
}

// By where it stands, not by the physics query: an object moved this frame is not in the
// physics world's broad phase at its new place yet.
bool Inside(const Quillmoor::AreaDetector& area, const engine::Vec3& at) {
  const engine::Vec3 local = glm::inverse(area.BoxRotation()) * (at - area.BoxCenter());
  const engine::Vec3 half = area.BoxHalfExtents();
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0.f) d += 360.f;
  return d >= 360.f ? 0.f : d;
}

}  // namespace

namespace {
std::vector<SaveSpawnedObject*>& ExistingSavables() {
  static std::vector<SaveSpawnedObject*> all;
  return all;
}
}  // namespace

SaveSpawnedObject::SaveSpawnedObject() { ExistingSavables().push_back(this); }

SaveSpawnedObject::~SaveSpawnedObject() { std::erase(ExistingSavables(), this); }

const std::vector<SaveSpawnedObject*>& SaveSpawnedObject::Existing() { return ExistingSavables(); }

const char* ToString(SavableItemType type) {
  switch (type) {
    case SavableItemType::TrashBag: return "TrashBag";
    case SavableItemType::PressedPaper: return "PressedPaper";
    case SavableItemType::PressedPlastic: return "PressedPlastic";
    case SavableItemType::PressedMetal: return "PressedMetal";
    case SavableItemType::PressedWood: return "PressedWood";
  }
  return "TrashBag";
}

std::string DataSaveManager::InventoryId(const Inventory& inventory) {
  const engine::SceneObject& o = inventory.Owner();
  return o.StableId().empty() ? o.Path() : o.StableId();
}

std::string DataSaveManager::TotalKey(SavableItemType type) {
  return std::string("TotalSpawnedObjects") + ToString(type);
}

void DataSaveManager::Awake() {
  instance = this;
  LoadPreDefinedInventories();
  for (const Spawnable& s : spawnables) LoadSpawnedObjects(s);
}

void DataSaveManager::Start() { engine::CheckRequired(*this, {{"areaForSave", areaForSave}}); }

void DataSaveManager::OnDestroy() {
  if (instance.Get() == this) instance = nullptr;
}

void DataSaveManager::RequestSaveNow() {
  if (DataSaveManager* m = instance.Get()) m->RequestSave();
}

void DataSaveManager::LateUpdate() {
  // After the frame's drops, takes and destroys: what is written is what the player saw.
  const bool placedChanged = SavePreDefinesInventories();
  sincePoll_ += engine::Time::UnscaledDeltaTime();
  if (!placedChanged && !saveRequested_ && sincePoll_ < kPollSeconds) return;
  SaveLooseObjects();
}

void DataSaveManager::OnApplicationPause(bool paused) {
  // A phone may end a paused game without another word.
  if (paused) SaveAll();
}

void DataSaveManager::OnApplicationQuit() { SaveAll(); }

void DataSaveManager::SaveAll() {
  SavePreDefinesInventories();
  SaveLooseObjects();
}

void DataSaveManager::SaveOnTheWay(const std::vector<SaveSpawnedObject*>& objects, const engine::Vec3& at) {
  for (SaveSpawnedObject* o : objects)
    if (o) onTheWay_.push_back({o, at, o->node().EulerAngles()});
  // Written now, not at the frame's end: the caller's Settings::Save() hands over what is in
  // the store so far as its own transaction.
  SaveLooseObjects();
}

void DataSaveManager::ScanScene(std::vector<SaveSpawnedObject*>& out) const {
  out.clear();
  const engine::Scene* scene = Owner().GetScene();
  if (!scene) return;
  for (SaveSpawnedObject* o : SaveSpawnedObject::Existing()) {
    const engine::SceneObject* obj = o->OwnerPtr();
    if (!obj || obj->GetScene() != scene || obj->IsDestroying() || o->IsDestroying()) continue;
    // One entry per object, as a look at each object's first such component gives.
    if (obj->GetComponent<SaveSpawnedObject>() == o) out.push_back(o);
  }
  // The scene's order decides each object's index in the store.
  std::sort(out.begin(), out.end(), [](const SaveSpawnedObject* a, const SaveSpawnedObject* b) {
    return a->Owner().SceneOrder() < b->Owner().SceneOrder();
  });
}

void DataSaveManager::SaveLooseObjects() {
  // One look through the savable objects and one query of each area for the whole pass
  // (nothing is made, destroyed or moved during it); every type's search reads them.
  ScanScene(passScan_);
  QueryAreas(passInArea_, passOwned_);
  inPass_ = true;
  struct EndPass {
    DataSaveManager* m;
    ~EndPass() {
      m->inPass_ = false;
      m->passScan_.clear();
      m->passInArea_.clear();
      m->passOwned_.clear();
    }
  } endPass{this};
  // Arrived (the area's query finds them) or gone: saved as they are from now on.
  std::erase_if(onTheWay_, [this](const Written& w) {
    const SaveSpawnedObject* o = w.object.Get();
    if (!o || o->Owner().IsDestroying()) return true;
    const std::vector<SaveSpawnedObject*> in = FindAllSpawnableObjects(o->type);
    return std::find(in.begin(), in.end(), o) != in.end();
  });
  int changed = 0;
  for (const Spawnable& s : spawnables) changed += SaveSpawnedObjects(s.type);
  // Saves run after every change of where material lies: one line per save, the objects at debug.
  if (changed > 0) engine::Log::Info("Saving " + std::to_string(changed) + (changed == 1 ? " object" : " objects"));
  saveRequested_ = false;
  sincePoll_ = 0.f;
}

// --- placed inventories ---

void DataSaveManager::LoadInventory(Inventory& inventory, const std::string& playerPrefName) {
  const engine::Settings& store = engine::Settings::Current();
  for (Inventory::InventoryEntry& e : inventory.items) {
    if (!e.item) continue;
    const std::string key = playerPrefName + Quillmoor::Material(e.item->InventoryItemType).name;
    // A key never written keeps the designers' quantity.
    if (!store.HasKey(key)) continue;
    // A damaged value never makes more than the inventory holds.
    e.quantity = store.GetIntInRange(key, 0, 0, std::max(0, inventory.maxQuantity));
  }
}

bool DataSaveManager::SaveInventory(const Inventory& inventory, const std::string& playerPrefName,
                                    const std::function<int(InventoryItemType)>& unitsOut) {
  engine::Settings& store = engine::Settings::Current();
  bool changed = false;
  for (const Inventory::InventoryEntry& e : inventory.items) {
    if (!e.item) continue;
    const InventoryItemType t = e.item->InventoryItemType;
    const int n = e.quantity + (unitsOut ? unitsOut(t) : 0);
    changed |= SetIntIfChanged(store, playerPrefName + Quillmoor::Material(t).name, n);
  }
  return changed;
}

void DataSaveManager::LoadPreDefinedInventories() {
  for (PlacedInventory& p : inventories)
    if (Inventory* inv = p.inventory.Get()) LoadInventory(*inv, InventoryId(*inv));
}

void DataSaveManager::PlacedCounts(std::vector<int>& out) const {
  out.clear();
  for (const PlacedInventory& p : inventories) {
    const Inventory* inv = p.inventory.Get();
    if (!inv) continue;
    for (const Inventory::InventoryEntry& e : inv->items) {
      if (!e.item) {
        out.push_back(-1);
        continue;
      }
      const InventoryItemType t = e.item->InventoryItemType;
      out.push_back(e.quantity + (p.unitsOut ? p.unitsOut(t) : 0));
    }
  }
}

bool DataSaveManager::SavePreDefinesInventories() {
  engine::Settings& store = engine::Settings::Current();
  PlacedCounts(counts_);
  if (&store == savedStore_ && store.Revision() == savedRevision_ && counts_ == savedCounts_) return false;
  bool changed = false;
  for (const PlacedInventory& p : inventories) {
    const Inventory* inv = p.inventory.Get();
    if (!inv) continue;
    const std::string id = InventoryId(*inv);
    for (const Inventory::InventoryEntry& e : inv->items) {
      if (!e.item) continue;
      const InventoryItemType t = e.item->InventoryItemType;
      const int n = e.quantity + (p.unitsOut ? p.unitsOut(t) : 0);
      changed |= SetIntIfChanged(store, id + Quillmoor::Material(t).name, n);
    }
  }
  savedStore_ = &store;
  savedRevision_ = store.Revision();
  savedCounts_.swap(counts_);
  return changed;
}

// --- loose objects ---

bool DataSaveManager::SavePosition(const engine::Vec3& v, const std::string& name) {
  engine::Settings& store = engine::Settings::Current();
  bool changed = SetFloatIfChanged(store, name + "positionX", v.x);
  changed |= SetFloatIfChanged(store, name + "positionY", v.y);
  changed |= SetFloatIfChanged(store, name + "positionZ", v.z);
  return changed;
}

bool DataSaveManager::SaveRotation(const engine::Vec3& v, const std::string& name) {
  engine::Settings& store = engine::Settings::Current();
  bool changed = SetFloatIfChanged(store, name + "rotaionX", Wrap360(v.x));
  changed |= SetFloatIfChanged(store, name + "rotaionY", Wrap360(v.y));
  changed |= SetFloatIfChanged(store, name + "rotaionZ", Wrap360(v.z));
  return changed;
}

engine::Vec3 DataSaveManager::LoadPosition(const std::string& name) {
  const engine::Settings& store = engine::Settings::Current();
  auto read = [&](const char* axis) {
    return store.GetFloatInRange(name + axis, 0.f, -kMaxCoordinate, kMaxCoordinate);
  };
  return {read("positionX"), read("positionY"), read("positionZ")};
}

engine::Vec3 DataSaveManager::LoadRotation(const std::string& name) {
  const engine::Settings& store = engine::Settings::Current();
  auto read = [&](const char* axis) { return Wrap360(store.GetFloatInRange(name + axis, 0.f, -720.f, 720.f)); };
  return {read("rotaionX"), read("rotaionY"), read("rotaionZ")};
}

void DataSaveManager::QueryAreas(std::vector<SaveSpawnedObject*>& inArea, std::vector<SaveSpawnedObject*>& owned) const {
  inArea.clear();
  owned.clear();
  const Quillmoor::AreaDetector* area = areaForSave.Get();
  if (!area) return;
  for (const engine::Ref<Quillmoor::AreaDetector>& other : areasSavedByTheirOwner)
    if (const Quillmoor::AreaDetector* a = other.Get())
      for (SaveSpawnedObject* o : a->DetectObjectOfType<SaveSpawnedObject>()) owned.push_back(o);
  inArea = area->DetectObjectOfType<SaveSpawnedObject>();
}

std::vector<SaveSpawnedObject*> DataSaveManager::FindAllSpawnableObjects(SavableItemType type) const {
  std::vector<SaveSpawnedObject*> found;
  const Quillmoor::AreaDetector* area = areaForSave.Get();
  if (!area) return found;
  std::vector<SaveSpawnedObject*> queriedInArea, queriedOwned;
  if (!inPass_) QueryAreas(queriedInArea, queriedOwned);
  const std::vector<SaveSpawnedObject*>& owned = inPass_ ? passOwned_ : queriedOwned;
  auto keep = [&](SaveSpawnedObject* o) {
    return o->type == type && std::find(owned.begin(), owned.end(), o) == owned.end() &&
           std::find(found.begin(), found.end(), o) == found.end();
  };
  for (SaveSpawnedObject* o : inPass_ ? passInArea_ : queriedInArea)
    if (keep(o)) found.push_back(o);
  // Put into the area this frame (a return home sets the bags down in the truck's bed): the
  // physics query sees them only after the next step, but this frame's save goes out with the
  // deal's end, so it must hold them. Found by where they stand, as LooseObjectsOutside does.
  const engine::Scene* scene = Owner().GetScene();
  if (!scene) return found;
  std::vector<SaveSpawnedObject*> scanned;
  if (!inPass_) ScanScene(scanned);
  for (SaveSpawnedObject* o : inPass_ ? passScan_ : scanned) {
    engine::SceneObject* obj = &o->Owner();
    if (obj->IsDestroying() || !obj->ActiveInHierarchy() || !keep(o)) continue;
    // Off the query on purpose: carried (a hand switches the collider off).
    const engine::Collider* c = obj->GetComponent<engine::Collider>();
    if (!c || !c->Enabled() || !Inside(*area, obj->node().Position())) continue;
    const bool theirs = std::any_of(areasSavedByTheirOwner.begin(), areasSavedByTheirOwner.end(),
                                    [obj](const engine::Ref<Quillmoor::AreaDetector>& a) {
                                      return a && Inside(*a.Get(), obj->node().Position());
                                    });
    if (!theirs) found.push_back(o);
  }
  return found;
}

std::vector<SaveSpawnedObject*> DataSaveManager::LooseObjectsOutside() const {
  std::vector<SaveSpawnedObject*> outside;
  const Quillmoor::AreaDetector* area = areaForSave.Get();
  const engine::Scene* scene = Owner().GetScene();
  if (!area || !scene) return outside;
  std::vector<SaveSpawnedObject*> all;
  ScanScene(all);
  for (SaveSpawnedObject* s : all) {
    const engine::SceneObject* o = s->OwnerPtr();
    if (o->Parent() || !o->ActiveInHierarchy()) continue;
    if (!Inside(*area, o->node().Position())) outside.push_back(s);
  }
  return outside;
}

std::vector<DataSaveManager::Written> DataSaveManager::PlacesToSave(SavableItemType type) const {
  std::vector<Written> places;
  for (SaveSpawnedObject* o : FindAllSpawnableObjects(type))
    places.push_back({o, o->node().Position(), o->node().EulerAngles()});
  auto listed = [&places](const SaveSpawnedObject* o) {
    return std::any_of(places.begin(), places.end(), [o](const Written& w) { return w.object.Get() == o; });
  };
  for (const Written& going : onTheWay_) {
    const SaveSpawnedObject* o = going.object.Get();
    if (o && o->type == type && !o->Owner().IsDestroying() && !listed(o)) places.push_back(going);
  }
  const size_t slot = static_cast<size_t>(type);
  if (slot >= written_.size()) return places;
  for (const Written& was : written_[slot]) {
    const SaveSpawnedObject* o = was.object.Get();
    // Gone (emptied into a machine), or lying loose where the area does not reach: forgotten.
    if (!o || o->Owner().IsDestroying() || !o->Owner().Parent()) continue;
    if (listed(o)) continue;
    // Held (a hand parents what it carries and switches its collider off): where it lay.
    places.push_back(was);
  }
  return places;
}

int DataSaveManager::SaveSpawnedObjects(SavableItemType type) {
  if (!areaForSave) return 0;  // without its area nothing is known to lie anywhere: keep the save
  engine::Settings& store = engine::Settings::Current();
  const std::string T = ToString(type);
  std::vector<Written> places = PlacesToSave(type);
  SetIntIfChanged(store, TotalKey(type), static_cast<int>(places.size()));
  int written = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    const SaveSpawnedObject& o = *places[i].object.Get();
    const std::string prefix = T + std::to_string(i);
    bool changed = false;
    if (const Inventory* inv = o.inventory.Get()) changed |= SaveInventory(*inv, prefix);
    changed |= SavePosition(places[i].position, prefix);
    changed |= SaveRotation(places[i].rotation, prefix);
    // Written often, told only when something of it changed.
    if (changed) {
      ++written;
      engine::Log::Debug("Saving " + o.Owner().Name());
    }
  }
  const size_t slot = static_cast<size_t>(type);
  if (written_.size() <= slot) written_.resize(slot + 1);
  written_[slot] = std::move(places);
  return written;
}

void DataSaveManager::LoadSpawnedObjects(const Spawnable& spawnable) {
  const engine::Settings& store = engine::Settings::Current();
  const std::string T = ToString(spawnable.type);
  // No more than a hall could hold: a damaged count never floods the scene.
  const int n = store.GetIntInRange(TotalKey(spawnable.type), 0, 0, 1000);
  engine::Log::Info("Loading " + T + " " + std::to_string(n));
  if (!spawnable.tmpl) return;
  for (int i = 0; i < n; ++i) {
    const std::string prefix = T + std::to_string(i);
    engine::SceneObject* o =
        engine::Instantiate(spawnable.tmpl, LoadPosition(prefix), engine::FromEuler(LoadRotation(prefix)));
    if (!o) continue;
    SaveSpawnedObject* saved = o->GetComponent<SaveSpawnedObject>();
    Inventory* inv = saved ? saved->inventory.Get() : o->GetComponent<Inventory>();
    if (inv) {
      // A saved object's counts are all it holds: a missing key is an empty entry.
      for (Inventory::InventoryEntry& e : inv->items) e.quantity = 0;
      LoadInventory(*inv, prefix);
    }
    // As the store has it: picked up before the first save, it is still kept where it lay.
    if (saved) {
      const size_t slot = static_cast<size_t>(spawnable.type);
      if (written_.size() <= slot) written_.resize(slot + 1);
      written_[slot].push_back({saved, o->node().Position(), o->node().EulerAngles()});
    }
  }
}
