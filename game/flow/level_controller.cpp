/*
 * Runs a cleaning level from the spawning of its trash to the last pick. StartLevel copies the
 * deal, SpawnDeal shares its units among the usable areas, and SpawnInArea drops them through
 * TrySpawn, which counts RemainingSpawn down while deal stays whole as the measure for the bars.
 * After that two separate paths drive the bars: Update polls the load area and passes changed
 * counts through UpdateFills and UpdateUI, while the picker's event reaches UpdateOverallProgress.
 * Per-material state is reached through the member pointers of FieldsOf, so the loops need no
 * switch on the type.
 */
#include "game/flow/level_controller.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/function_timer.h"
#include "game/flow/inventory_detector.h"
#include "game/items/material.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trashable_item.h"
#include "game/presentation/audio_manager.h"

namespace Quillmoor {

engine::Ref<LevelController> LevelController::instance;

namespace {

// have / want in 0..1; nothing wanted reads as complete.
float Fraction(int have, int want) {
  if (want <= 0) return 1.f;
  // The cast keeps this from being integer division: 3 of 4 gives 0.75. 12 of 10 is clamped to
  // exactly 1.
  return std::clamp(static_cast<float>(have) / static_cast<float>(want), 0.f, 1.f);
}

bool HasMarkers(const SpawnArea& a) {
  return a.x1 && a.x2 && a.z1 && a.z2 && a.height;
}

}  // namespace

const LevelController::RawFields& LevelController::FieldsOf(InventoryItemType type) {
  // Indexed by the raw InventoryItemType.
  static constexpr RawFields kRawFields[] = {
      {.container = "paper",
       .items = &LevelController::papers,
       .parent = &LevelController::paperParent,
       .image = &LevelController::paperFillAmountImage,
       .tween = &LevelController::paperTween_,
       .fill = &LevelController::paperFill,
       .total = &LevelController::totalPapers},
      {.container = "plastic",
       .items = &LevelController::plastics,
       .parent = &LevelController::plasticParent,
       .image = &LevelController::plasticFillAmountImage,
       .tween = &LevelController::plasticTween_,
       .fill = &LevelController::plasticFill,
       .total = &LevelController::totalPlastics},
      {.container = "wood",
       .items = &LevelController::woods,
       .parent = &LevelController::woodParent,
       .image = &LevelController::woodFillAmountImage,
       .tween = &LevelController::woodTween_,
       .fill = &LevelController::woodFill,
       .total = &LevelController::totalWoods},
      {.container = "metal",
       .items = &LevelController::metals,
       .parent = &LevelController::metalParent,
       .image = &LevelController::metalFillAmountImage,
       .tween = &LevelController::metalTween_,
       .fill = &LevelController::metalFill,
       .total = &LevelController::totalMetals},
  };
  // RawFormOf folds a pressed type onto its raw one, so the index stays within the table. The
  // entries must follow the enum's values, which is a different order from kMaterialOrder.
  return kRawFields[static_cast<size_t>(RawFormOf(type))];
}

// Returns the field itself, not a copy, so a caller can also assign the image through it.
engine::Ref<engine::Image>& LevelController::FillAmountImage(InventoryItemType type) {
  return this->*FieldsOf(type).image;
}

const InventoryItem*& LevelController::Items(InventoryItemType type) {
  return this->*FieldsOf(type).items;
}

void LevelController::Awake() {
  instance = this;
  // The trash picker registers its instance on creation too; waiting a moment means it exists
  // whichever of the two woke first.
  FunctionTimer::CreateTimer(kHookupSeconds)->OnComplete([this, self = engine::Ref<LevelController>(this)] {
    // The timer can fire after this controller is gone; the captured Ref detects that before any
    // member is touched.
    if (!self) return;
    if (PlayerTrashPickController* picker = PlayerTrashPickController::instance.Get())
      picker->onAddItem.AddListener(this, [this] { UpdateOverallProgress(); });
  });
}

void LevelController::Start() {
  engine::CheckRequired(*this, {{"truckFillAmountImage", truckFillAmountImage},
                                {"paperFillAmountImage", paperFillAmountImage},
                                {"metalFillAmountImage", metalFillAmountImage},
                                {"plasticFillAmountImage", plasticFillAmountImage},
                                {"woodFillAmountImage", woodFillAmountImage},
                                {"overallFillAmountImage", overallFillAmountImage}});
}

void LevelController::Update() {
  const AreaDetector* area = areaDetector.Get();
  // Without a load area the last totals and bars stay as they are.
  if (!area) return;
  // One box query, then a scan per material over what it found.
  std::array<int, kMaterialCount> in{};
  if (auto inventories = InventoryDetector::GetAllInventories(area)) {
    for (const Inventory* inventory : *inventories)
      for (InventoryItemType type : kMaterialOrder)
        if (const Inventory::InventoryEntry* e = inventory->GetItemEntryByType(type))
          in[static_cast<size_t>(type)] += e->quantity;
  }
  // The totals are overwritten on every pass, but the bars and events follow only when at least
  // one count differs. Otherwise each frame would restart the bar animations.
  bool changed = false;
  for (InventoryItemType type : kMaterialOrder) {
    int& total = this->*FieldsOf(type).total;
    changed = changed || total != in[static_cast<size_t>(type)];
    total = in[static_cast<size_t>(type)];
  }
  if (!changed) return;
  // The new totals must be stored by now, because UpdateFills reads them. Both calls also follow
  // when a count falls, for instance when a bag leaves the load area.
  OnChangeInInventory();
  OnItemAddedInTruck.Invoke();
}

void LevelController::StartLevel(AreaDetector* _areaDetector, const Deal& _deal,
                                 const std::vector<SpawnArea*>& _areas) {
  if (trashParent) {
    engine::Log::Warning(
        "LevelController: a new level started before the last was cleaned; removing its trash");
    CleanLevel();
  }
  areaDetector = _areaDetector;
  deal = _deal;
  // A working copy that TrySpawn counts down; deal itself must keep the full amounts, since the
  // fractions divide by them.
  RemainingSpawn = _deal;
  areas.clear();
  for (SpawnArea* a : _areas) areas.emplace_back(a);
  SpawnDeal();
  if (engine::Image* overall = overallFillAmountImage.Get()) {
    // A tween left over from the last level would go on writing its own values over the 0 set
    // next.
    if (engine::Tween* running = overallTween_.Get()) running->Kill();
    overall->SetFillAmount(0.f);
  }
  pickedItems = 0;
}

void LevelController::StartLevel(AreaDetector* _areaDetector, const Deal& _deal,
                                 const std::vector<engine::Ref<SpawnArea>>& _areas) {
  std::vector<SpawnArea*> raw;
  raw.reserve(_areas.size());
  // An area that is gone becomes a null pointer here and is passed on; SpawnDeal skips it with a
  // warning.
  for (const engine::Ref<SpawnArea>& a : _areas) raw.push_back(a.Get());
  StartLevel(_areaDetector, _deal, raw);
}

int LevelController::UnitsLeft() const {
  // With no trash container there is no level in progress, so units still noted in RemainingSpawn
  // do not count.
  if (!trashParent) return 0;
  int n = RemainingSpawn.totalItems();
  // Picked items and objects already being destroyed can still hang under the container, so both
  // are left out of the count.
  for (const TrashableItem* t : trashParent->GetComponentsInChildren<TrashableItem>(true))
    if (!t->IsPicked() && !t->Owner().IsDestroying()) ++n;
  return n;
}

void LevelController::CleanLevel() {
  // The material containers are children of this object and go with it. The references are cleared
  // at once because StartLevel and UnitsLeft take a set trashParent to mean a level is running.
  if (engine::SceneObject* parent = trashParent.Get()) engine::Destroy(parent);
  trashParent = nullptr;
  for (InventoryItemType type : RawMaterials()) this->*FieldsOf(type).parent = nullptr;
}

void LevelController::OnChangeInInventory() {
  UpdateFills();
  UpdateUI();
  // Comparing a float with == works here because Fraction gives exactly 1 as soon as the load
  // reaches the wanted amount. The event fires on each call while the truck is full, not just on
  // the first.
  if (truckFill == 1.f) onTruckFill.Invoke();
}

std::vector<int> LevelController::DivideIntoInts(int total, int parts) {
  if (parts <= 0) return {};
  total = std::max(total, 0);
  std::vector<int> shares(static_cast<size_t>(parts), total / parts);
  // 10 over 4 starts as 2, 2, 2, 2 and the remainder of 2 goes to the first two, giving 3, 3, 2,
  // 2. The shares add up to the total again.
  for (int i = 0; i < total % parts; ++i) ++shares[static_cast<size_t>(i)];
  return shares;
}

void LevelController::SpawnDeal() {
  // An area without its five markers has no rectangle to drop into; its share goes to the
  // others so every unit of the deal is still spawned.
  std::vector<const SpawnArea*> usable;
  for (const engine::Ref<SpawnArea>& ref : areas) {
    const SpawnArea* a = ref.Get();
    if (a && HasMarkers(*a))
      usable.push_back(a);
    else
      engine::Log::Warning(
          std::string("LevelController: skipping a spawn area ") +
          (a ? "without all of x1, x2, z1, z2 and height: " + a->Owner().Name() : "that is gone"));
  }
  if (usable.empty()) {
    if (TotalItems() > 0) engine::Log::Warning("LevelController: no spawn areas; nothing to spawn");
    return;
  }
  // Split over the usable areas only, so that shares[i] belongs to usable[i] in the spawn loop
  // below.
  const std::vector<int> shares = DivideIntoInts(TotalItems(), static_cast<int>(usable.size()));

  engine::Scene& scene = *Owner().GetScene();
  trashParent = scene.CreateObject("Trash");
  for (InventoryItemType type : RawMaterials())
    this->*FieldsOf(type).parent = scene.CreateObject(FieldsOf(type).container, trashParent.Get());

  for (size_t i = 0; i < usable.size(); ++i) SpawnInArea(shares[i], *usable[i]);
  UpdateFills();
  UpdateUI();
}

void LevelController::SpawnInArea(int items, const SpawnArea& area) {
  if (!HasMarkers(area)) return;
  const float x1 = area.x1->node().Position().x, x2 = area.x2->node().Position().x;
  const float z1 = area.z1->node().Position().z, z2 = area.z2->node().Position().z;
  const float y = area.height->node().Position().y;
  // Dropped in layers, so that a big deal does not start as one tangle of bodies inside each
  // other (they would fly apart and take long to settle); a small one drops as one layer.
  const float spread = std::abs((x2 - x1) * (z2 - z1));
  // An area of 3 by 4 metres takes 24 items per layer. The minimum of 1 keeps a tiny or flat area
  // from causing a division by zero below.
  const int perLayer = std::max(1, static_cast<int>(spread * kItemsPerSquareMetre));
  int dropped = 0;
  size_t turn = 0;
  while (items > 0) {
    // Shares add up to what is left, so some material always has a unit; a deal with negative
    // counts could break that, and must not hang the game.
    if (RemainingSpawn.totalPapers <= 0 && RemainingSpawn.totalMetals <= 0 &&
        RemainingSpawn.totalPlastics <= 0 && RemainingSpawn.totalWoods <= 0) {
      engine::Log::Error("LevelController: " + std::to_string(items) + " units left to spawn in " +
                         area.Owner().Name() + " but the deal has none left");
      return;
    }
    // Integer division on purpose: with 24 per layer, items 0 to 23 drop at the marker's height
    // and item 24 starts the next layer, 0.4 higher.
    const float layer = static_cast<float>(dropped / perLayer);
    const engine::Vec3 at{engine::Random::Range(x1, x2), y + layer * kLayerHeight, engine::Random::Range(z1, z2)};
    const InventoryItemType type = kMaterialOrder[turn];
    // The turn moves on even when nothing was spawned, which is how a used-up material is passed
    // over. With 2 paper and 1 metal left the order is paper, metal, paper, the plastic and wood
    // turns in between costing no item.
    turn = (turn + 1) % kMaterialOrder.size();
    if (TrySpawn(type, at)) {
      --items;
      ++dropped;
    }
  }
}

bool LevelController::TrySpawn(InventoryItemType type, const engine::Vec3& at) {
  // A reference into RemainingSpawn, so the decrement below is what uses up the unit for later
  // turns and areas.
  int& left = RemainingSpawn.Count(type);
  if (left <= 0) return false;
  --left;
  const RawFields& fields = FieldsOf(type);
  const InventoryItem* item = this->*fields.items;
  engine::SceneObject* parent = (this->*fields.parent).Get();
  // A missing description still uses up the unit: the spawn loop has to end, and the log says
  // what the site is short of.
  if (!item || item->prefabOfVariants.empty()) {
    engine::Log::Error(std::string("LevelController: no model variants for ") + ToString(type) +
                       "; one unit not spawned");
    return true;
  }
  // The size is passed as the upper bound, so the range has to exclude it for the index to stay
  // valid.
  const auto variant =
      static_cast<size_t>(engine::Random::Range(0, static_cast<int>(item->prefabOfVariants.size())));
  engine::SceneObject* spawned = engine::Instantiate(
      item->prefabOfVariants[variant], at, engine::QuatIdentity(), parent ? &parent->node() : nullptr);
  // A failed creation also counts as a used unit, so the caller's loop still moves towards its
  // end.
  if (!spawned) return true;
  // The trash component may sit on the model's root or on one of its children; the root is tried
  // first.
  TrashableItem* trash = spawned->GetComponent<TrashableItem>();
  if (!trash) trash = spawned->GetComponentInChildren<TrashableItem>(true);
  if (trash)
    trash->StartHighlighter();
  else
    engine::Log::Warning("LevelController: spawned " + spawned->Name() + " is not trash");
  return true;
}

// Only computes the fractions; UpdateUI then animates the bars towards them, so it has to run
// second.
void LevelController::UpdateFills() {
  int loaded = 0;
  for (InventoryItemType type : kMaterialOrder) {
    const RawFields& fields = FieldsOf(type);
    this->*fields.fill = Fraction(this->*fields.total, deal.Count(type));
    loaded += this->*fields.total;
  }
  // Measured over the sum of all materials, so a surplus of one can cover a lack of another. With
  // a deal of 5 paper and 5 metal, 10 paper alone give a truckFill of 1 while metalFill stays 0.
  truckFill = Fraction(loaded, TotalItems());
}

void LevelController::Fill(engine::Ref<engine::Image>& image, engine::Ref<engine::Tween>& tween, float to) {
  engine::Image* img = image.Get();
  if (!img) return;
  // A new count takes over from wherever the last animation got to.
  if (engine::Tween* running = tween.Get()) running->Kill();
  // The tween is remembered so that the next call can stop it; two running at once would both
  // write to the same bar.
  tween = &engine::tw::FillAmount(*img, to, kFillSeconds);
}

void LevelController::UpdateUI() {
  Fill(truckFillAmountImage, truckTween_, truckFill);
  for (InventoryItemType type : kMaterialOrder) {
    const RawFields& fields = FieldsOf(type);
    Fill(this->*fields.image, this->*fields.tween, this->*fields.fill);
  }
}

void LevelController::UpdateOverallProgress() {
  ++pickedItems;
  const int total = TotalItems();
  // Outside a level there is nothing to make progress on.
  if (total <= 0) return;
  const float fraction = static_cast<float>(pickedItems) / static_cast<float>(total);
  // The third pick of 4 moves the bar to 0.75. Only the value for the bar is capped; the check
  // below uses the raw fraction.
  Fill(overallFillAmountImage, overallTween_, std::min(fraction, 1.f));
  if (fraction >= 1.f) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(SoundName::CompleteCleaning);
    onAllItemsPicked.Invoke();
  }
}

}  // namespace Quillmoor
