#include "game/core/data_save_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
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

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0.f) d += 360.f;
  return d >= 360.f ? 0.f : d;
}

}  // namespace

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
  for (const Spawnable& s : spawnables) SaveSpawnedObjects(s.type);
  saveRequested_ = false;
  sincePoll_ = 0.f;
}

void DataSaveManager::OnApplicationPause(bool paused) {
  // A phone may end a paused game without another word.
  if (paused) SaveAll();
}

void DataSaveManager::OnApplicationQuit() { SaveAll(); }

void DataSaveManager::SaveAll() {
  SavePreDefinesInventories();
  for (const Spawnable& s : spawnables) SaveSpawnedObjects(s.type);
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

std::vector<SaveSpawnedObject*> DataSaveManager::FindAllSpawnableObjects(SavableItemType type) const {
  std::vector<SaveSpawnedObject*> found;
  const Quillmoor::AreaDetector* area = areaForSave.Get();
  if (!area) return found;
  std::vector<SaveSpawnedObject*> owned;
  for (const engine::Ref<Quillmoor::AreaDetector>& other : areasSavedByTheirOwner)
    if (const Quillmoor::AreaDetector* a = other.Get())
      for (SaveSpawnedObject* o : a->DetectObjectOfType<SaveSpawnedObject>()) owned.push_back(o);
  for (SaveSpawnedObject* o : area->DetectObjectOfType<SaveSpawnedObject>())
    if (o->type == type && std::find(owned.begin(), owned.end(), o) == owned.end()) found.push_back(o);
  return found;
}

std::vector<SaveSpawnedObject*> DataSaveManager::LooseObjectsOutside() const {
  std::vector<SaveSpawnedObject*> outside;
  const Quillmoor::AreaDetector* area = areaForSave.Get();
  const engine::Scene* scene = Owner().GetScene();
  if (!area || !scene) return outside;
  // By where the object stands, not by the physics query: an object moved this frame is not
  // in the physics world's broad phase at its new place yet.
  const engine::Vec3 centre = area->BoxCenter();
  const engine::Vec3 half = area->BoxHalfExtents();
  const engine::Quat toBox = glm::inverse(area->BoxRotation());
  for (engine::SceneObject* o : scene->Objects()) {
    SaveSpawnedObject* s = o->GetComponent<SaveSpawnedObject>();
    if (!s || o->IsDestroying() || o->Parent() || !o->ActiveInHierarchy()) continue;
    const engine::Vec3 local = toBox * (o->node().Position() - centre);
    if (std::abs(local.x) > half.x || std::abs(local.y) > half.y || std::abs(local.z) > half.z)
      outside.push_back(s);
  }
  return outside;
}

void DataSaveManager::SaveSpawnedObjects(SavableItemType type) {
  if (!areaForSave) return;  // without its area nothing is known to lie anywhere: keep the save
  engine::Settings& store = engine::Settings::Current();
  const std::string T = ToString(type);
  const std::vector<SaveSpawnedObject*> found = FindAllSpawnableObjects(type);
  SetIntIfChanged(store, TotalKey(type), static_cast<int>(found.size()));
  for (size_t i = 0; i < found.size(); ++i) {
    const SaveSpawnedObject& o = *found[i];
    const std::string prefix = T + std::to_string(i);
    bool changed = false;
    if (const Inventory* inv = o.inventory.Get()) changed |= SaveInventory(*inv, prefix);
    changed |= SavePosition(o.node().Position(), prefix);
    changed |= SaveRotation(o.node().EulerAngles(), prefix);
    // Written often, told only when something of it changed.
    if (changed) engine::Log::Info("Saving " + o.Owner().Name());
  }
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
  }
}
