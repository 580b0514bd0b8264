#include "game/player/player_trash_pick_controller.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/function_timer.h"
#include "game/flow/level_controller.h"
#include "game/guidance/tutorial_manager.h"
#include "game/player/trashable_item.h"

namespace Quillmoor {
namespace {

// Spawned by the cleaning level for its deal (under its "Trash" container).
bool IsDealTrash(const TrashableItem& item) {
  LevelController* level = LevelController::instance.Get();
  const engine::SceneObject* container = level ? level->trashParent.Get() : nullptr;
  for (const engine::SceneObject* o = item.OwnerPtr(); o && container; o = o->Parent())
    if (o == container) return true;
  return false;
}

}  // namespace

engine::Ref<PlayerTrashPickController> PlayerTrashPickController::instance;

void PlayerTrashPickController::Awake() {
  instance = this;
}

void PlayerTrashPickController::Start() {
  engine::CheckRequired(*this, {{"TrashBagPrefab", TrashBagPrefab},
                                {"staticHolder", staticHolder},
                                {"trashBagFillImage", trashBagFillImage},
                                {"trashBagFillText", trashBagFillText}});
}

std::string PlayerTrashPickController::FillText(int quantity) {
  return kFillTextPrefix + std::to_string(quantity) + kFillTextSuffix;
}

engine::SceneObject* PlayerTrashPickController::Gauge() const {
  engine::Image* fill = trashBagFillImage.Get();
  return fill ? fill->Owner().Parent() : nullptr;
}

bool PlayerTrashPickController::StartBag() {
  if (engine::SceneObject* gauge = Gauge()) gauge->SetActive(true);
  engine::SceneObject* holder = staticHolder.Get();
  engine::SceneObject* bagObject = engine::Instantiate(TrashBagPrefab, holder ? &holder->node() : nullptr);
  TrashBag* bag = bagObject ? bagObject->GetComponent<TrashBag>() : nullptr;
  if (!bag || !bag->inventory) {
    engine::Log::Error("PlayerTrashPickController: the trash bag template makes no bag with an inventory");
    if (bagObject) engine::Destroy(bagObject);
    return false;
  }
  bagObject->node().SetLocalPosition(engine::Vec3(0.f));
  bagObject->node().SetLocalRotation(engine::QuatIdentity());
  trashBag = bag;
  bag->SetBagInvisible();
  return true;
}

void PlayerTrashPickController::PutInInventory(TrashableItem* item) {
  // An item already flying to the bag was counted (or refused) once; it is not a new pick.
  if (!item || item->IsPicked()) return;
  if (!trashBag && !StartBag()) return;
  // The tutorial's uncounted first pick is meant for its own practice item. A unit of the
  // level's deal is always counted: swallowing one would leave the truck short of the deal
  // for good, and the client cab refuses to leave until it is full.
  if (engine::Settings::Current().GetInt(TutorialManager::kTutorialCompletedKey, 0) == 0 &&
      !(tutTrashPickCount == 0 && IsDealTrash(*item)))
    ++tutTrashPickCount;

  Inventory* inventory = trashBag->inventory.Get();
  item->PutInInventory(inventory, tutTrashPickCount);

  if (tutTrashPickCount != 1) {
    ShowFill(*inventory);
    onAddItem.Invoke();
  }
  // A listener may have made the bag already.
  if (TrashBag* bag = trashBag.Get(); bag && bag->inventory && bag->inventory->IsFull()) CreateBag();
}

void PlayerTrashPickController::ShowFill(const Inventory& inventory) {
  if (engine::Text* text = trashBagFillText.Get()) text->SetText(FillText(inventory.GetTotalQuantity()));
  if (engine::Image* fill = trashBagFillImage.Get()) {
    if (engine::Tween* t = fillTween_.Get()) t->Kill();
    fillTween_ = &engine::tw::FillAmount(*fill, inventory.FillPercentage(), kFillSeconds);
  }
  if (engine::SceneObject* gauge = Gauge()) {
    // A shake still running would be captured as the next one's rest scale: end it first.
    if (engine::Tween* t = shakeTween_.Get()) t->Kill(true);
    shakeTween_ = &engine::tw::ShakeScale(*gauge, kShakeSeconds, engine::Vec3(kShakeStrength), kShakeVibrato,
                                          kShakeRandomness, true);
  }
}

void PlayerTrashPickController::CreateBag() {
  TrashBag* bag = trashBag.Get();
  if (!bag) {
    engine::Log::Warning("PlayerTrashPickController: no trash bag under filling to make");
    return;
  }
  engine::Ref<PlayerTrashPickController> self = this;
  FunctionTimer::CreateTimer(kHideGaugeDelay)->OnComplete([self] {
    PlayerTrashPickController* c = self.Get();
    // A pick within the delay has started the next bag: its gauge stays.
    if (!c || c->trashBag) return;
    if (engine::Tween* t = c->fillTween_.Get()) t->Kill();
    if (engine::Image* fill = c->trashBagFillImage.Get()) fill->SetFillAmount(0.f);
    if (engine::SceneObject* gauge = c->Gauge()) gauge->SetActive(false);
  });
  bag->StartHighlighter();
  bag->CreateBag();
  trashBag = nullptr;
  onCreateBag.Invoke();
}

}  // namespace Quillmoor
