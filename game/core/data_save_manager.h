#pragma once
// DataSaveManager: keeps the warehouse's material between runs, in the settings store.
//
// Two kinds of things are kept: the counts of the inventories placed in the scene (the sorting
// machine's stock, the baskets, later the shredders), each under its object's stable id, and
// the loose objects the player made (bags, pressed items) lying inside `areaForSave`, with
// their counts, positions and rotations. Keys:
//   <id><Material>                          placed inventory count
//   TotalSpawnedObjects<Type>               number of loose objects of a type
//   <Type><i><Material>                     a loose object's count
//   <Type><i>positionX/Y/Z, rotaionX/Y/Z    its pose (degrees, 0..360; the key text is as saved
//                                           games have it)
//
// When it saves: the store is written in the frame in which material moves, never later. Placed
// counts are compared with the store every frame and only changes written; whenever one
// changes, the loose objects are written in the same frame (a bag emptied into the machine and
// the machine's new stock are one transaction, so a kill never doubles or drops it). The loose
// objects are also written on `RequestSave`, when the application pauses or quits, and checked
// twice a second for anything that moved in the area. The store hands a frame's writes to its
// writer thread, so a frame never waits on the disk.
//
// Loading (in Awake, before any Start) reads only keys that exist: a first run keeps the
// designers' start quantities.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"
#include "game/flow/area_detector.h"
#include "game/items/inventory.h"

namespace engine {
class Settings;
}

// The order is part of saved games (Plastic before Metal, unlike the material table).
enum class SavableItemType : int {
  TrashBag = 0,
  PressedPaper = 1,
  PressedPlastic = 2,
  PressedMetal = 3,
  PressedWood = 4,
};

const char* ToString(SavableItemType type);

// On every savable loose object and on its template.
class SaveSpawnedObject : public engine::Behaviour {
 public:
  SavableItemType type = SavableItemType::TrashBag;
  engine::Ref<Quillmoor::Inventory> inventory;  // the object's own

  SaveSpawnedObject();
  ~SaveSpawnedObject() override;
  SaveSpawnedObject(const SaveSpawnedObject&) = delete;
  SaveSpawnedObject& operator=(const SaveSpawnedObject&) = delete;

  // Every instance that exists, in no particular order: each joins when it is made and leaves
  // when it is freed, so the save pass reads the few savable objects, not the whole scene.
  static const std::vector<SaveSpawnedObject*>& Existing();

  const char* TypeName() const override { return "SaveSpawnedObject"; }
};

class DataSaveManager : public engine::Behaviour {
 public:
  // A placed inventory and, where its owner has units out of it that still exist (the sorting
  // machine's items on the belt), how many of a material are out: those are saved as if they
  // were still in, since they do not survive a restart.
  struct PlacedInventory {
    engine::Ref<Quillmoor::Inventory> inventory;
    std::function<int(Quillmoor::InventoryItemType)> unitsOut;
  };

  static engine::Ref<DataSaveManager> instance;
  static constexpr float kPollSeconds = 0.5f;

  std::vector<PlacedInventory> inventories;
  // One template per savable type; what it makes carries a SaveSpawnedObject of that type.
  // A type without a template is neither saved nor loaded.
  struct Spawnable {
    SavableItemType type = SavableItemType::TrashBag;
    engine::Template tmpl;
  };
  std::vector<Spawnable> spawnables;
  engine::Ref<Quillmoor::AreaDetector> areaForSave;
  // Areas inside `areaForSave` whose loose objects their owner saves itself (a dispatch
  // truck's load area keeps its bags as the truck's load): skipped here, so a restart does
  // not bring them back twice.
  std::vector<engine::Ref<Quillmoor::AreaDetector>> areasSavedByTheirOwner;

  // The key prefix of a placed inventory: its object's designer-set stable id, or else its
  // path in the scene. Never the per-run instance id.
  static std::string InventoryId(const Quillmoor::Inventory& inventory);
  static std::string TotalKey(SavableItemType type);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Material moved (a return home, a sale, a delivery, a production step): the loose objects
  // are written at the end of this frame.
  void RequestSave() { saveRequested_ = true; }
  static void RequestSaveNow();
  // Writes everything now (into the store; the store commits at the frame's end).
  void SaveAll();
  // `objects` are on their way into the area (a truck's load riding home): until they lie in
  // it they are saved as lying at `at`, so the frame that ends their trip in the store has them
  // home too, and a kill on the way neither loses them nor brings them back twice. Writes the
  // loose objects at once, so a Settings::Save() that follows in the caller holds them.
  void SaveOnTheWay(const std::vector<SaveSpawnedObject*>& objects, const engine::Vec3& at);
  // Writes the placed counts that differ from the store; true when any did.
  bool SavePreDefinesInventories();
  // Writes the loose objects of a type that differ from the store; how many did.
  int SaveSpawnedObjects(SavableItemType type);
  std::vector<SaveSpawnedObject*> FindAllSpawnableObjects(SavableItemType type) const;
  // The savable objects lying loose (at the scene's root, so not in a hand or a holder) whose
  // place is outside the area's box: a restart would not bring them back.
  std::vector<SaveSpawnedObject*> LooseObjectsOutside() const;

  const char* TypeName() const override { return "DataSaveManager"; }

 private:
  // Every placed count (with its units out), in order; -1 for an entry without an item.
  void PlacedCounts(std::vector<int>& out) const;
  void LoadPreDefinedInventories();
  void LoadSpawnedObjects(const Spawnable& spawnable);
  static void LoadInventory(Quillmoor::Inventory& inventory, const std::string& playerPrefName);
  static bool SaveInventory(const Quillmoor::Inventory& inventory, const std::string& playerPrefName,
                            const std::function<int(Quillmoor::InventoryItemType)>& unitsOut = {});
  static bool SavePosition(const engine::Vec3& v, const std::string& name);
  static bool SaveRotation(const engine::Vec3& v, const std::string& name);
  static engine::Vec3 LoadPosition(const std::string& name);
  static engine::Vec3 LoadRotation(const std::string& name);
  // Every type's loose objects, told in one line ("Saving 3 objects"; each at debug).
  void SaveLooseObjects();
  // The scene's objects that carry a SaveSpawnedObject (as the first of its kind on them), in
  // the scene's order.
  void ScanScene(std::vector<SaveSpawnedObject*>& out) const;

  // What the last save wrote of each type, with the pose it wrote. An object picked up since
  // (in a hand, so off the area's query) is written again at that pose: a kill while it is
  // carried brings it back where it was taken from, once.
  struct Written {
    engine::Ref<SaveSpawnedObject> object;
    engine::Vec3 position{0.f};
    engine::Vec3 rotation{0.f};
  };
  std::vector<Written> PlacesToSave(SavableItemType type) const;
  std::vector<std::vector<Written>> written_;  // by SavableItemType
  std::vector<Written> onTheWay_;

  bool saveRequested_ = false;
  float sincePoll_ = 0.f;
  // What the placed counts were after the last save pass, and the store as it was then: while
  // neither changed, that pass would find nothing to write (it runs every frame).
  const engine::Settings* savedStore_ = nullptr;
  uint64_t savedRevision_ = 0;
  std::vector<int> savedCounts_, counts_;
  // The savable objects the area's query finds, and those the areas saved by their owners find.
  void QueryAreas(std::vector<SaveSpawnedObject*>& inArea, std::vector<SaveSpawnedObject*>& owned) const;

  // During SaveLooseObjects: ScanScene's and QueryAreas' answers, which FindAllSpawnableObjects reads.
  std::vector<SaveSpawnedObject*> passScan_, passInArea_, passOwned_;
  bool inPass_ = false;
};
