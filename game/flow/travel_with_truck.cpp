/*
 * Decides whether using the cab starts a trip. Interact runs its checks in a fixed order and stops
 * at the first that fails, telling the player why through Refuse. Once they pass, it plays the
 * truck sound, hands the trip to the game manager and then raises onTravel.
 */
#include "game/flow/travel_with_truck.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/presentation/audio_manager.h"

namespace Quillmoor {

namespace {

constexpr int kMakeBagPulses = 3;

// The result is always false, so a check can warn and fail in one return statement.
bool Refuse(const std::string& warning) {
  if (WarningSpawner* spawner = WarningSpawner::instance.Get())
    spawner->SpawnWarning(warning);
  else
    engine::Log::Warning("TravelWithTruck: " + warning + " (no warning pop-up in the scene)");
  return false;
}

// An unset door counts as closed, so a truck that lacks one can still leave.
bool IsOpen(const engine::Ref<TruckDoor>& door) {
  const TruckDoor* d = door.Get();
  return d && d->isOpen;
}

}  // namespace

void TravelWithTruck::Start() {
  engine::CheckRequired(*this, {{"door1", door1}, {"door2", door2}});
}

bool TravelWithTruck::Interact(engine::SceneObject* Interactor) {
  GameManager* manager = GameManager::instance.Get();
  // Inert while a trip runs (the screen is fading): no buzz, no warning, no second trip.
  if (manager && manager->IsTravelling()) return false;
  // Comes before the checks, so a refused use is felt too.
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);

  if (truckType == TruckType::WarehouseSide) {
    if (!manager || !manager->HaveDeal()) return Refuse("Please buy a deal first");
  } else if (truckType == TruckType::ClientSide) {
    const PlayerTrashPickController* picker =
        Interactor ? Interactor->GetComponent<PlayerTrashPickController>() : nullptr;
    // Tested before the fill level, so a player whose picker still has trashBag set gets this hint
    // rather than the one about picking up trash.
    if (picker && picker->trashBag) {
      Refuse("Make Trash Bag.");
      const UIManager* ui = UIManager::instance.Get();
      engine::Button* makeBag = ui ? ui->createTrashBag.Get() : nullptr;
      // The pulse needs both the spawner and the button; the trip is refused with or without it.
      if (WarningSpawner* spawner = WarningSpawner::instance.Get(); spawner && makeBag)
        spawner->PopUI(&makeBag->Owner(), kMakeBagPulses);
      return false;
    }
    const LevelController* level = LevelController::instance.Get();
    // The fill must equal 1 exactly: 0.99 is refused, and so is a scene without a LevelController.
    if (!level || level->truckFill != 1.f) return Refuse("Pickup All Trash First");
  }

  if (IsOpen(door1) || IsOpen(door2)) return Refuse("Close doors First");

  // Nobody to run the trip: refuse rather than report a departure that never happens.
  if (!manager) {
    // A WarehouseSide truck never gets here, because its own branch already refuses when there is
    // no manager.
    engine::Log::Error("TravelWithTruck on " + Owner().Name() + ": no GameManager to travel with");
    return false;
  }
  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(SoundName::Truck);
  manager->SitInTruck(truckType);
  onTravel.Invoke();
  return true;
}

}  // namespace Quillmoor
