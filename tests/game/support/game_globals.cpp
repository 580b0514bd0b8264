/*
 * Puts the run-wide state of the game back to its starting point, so that one test can't see what
 * another left behind. Each manager is reached through a static handle that lives as long as the
 * process; the function resets those handles one after another, then clears the start options and
 * puts the clock back to normal speed. It builds no scene, so a test can call it before its world
 * exists.
 */
#include "game/support/game_globals.h"

#include "engine/core/time.h"
#include "game/flow/bed_interaction.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/player_return_checker.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/objective_manager.h"
#include "game/guidance/tutorial_controller.h"
#include "game/guidance/tutorial_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"
#include "game/market/laptop.h"
#include "game/market/shop_manager.h"
#include "game/player/jump_controller.h"
#include "game/player/player_controls_settings.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/particles_manager.h"
#include "game/processing/camera_switcher.h"
#include "game/processing/combo_timer.h"
#include "game/scenes/start_options.h"
#include "game/services/ad_callers.h"
#include "game/services/ad_mediation_manager.h"
#include "game/services/no_internet.h"
#include "game/services/remote_config_manager.h"
#include "game/workers/worker_manager.h"

namespace game_testing {

// A manager that gains a static handle needs its own line here, or a later test could still meet
// the state of an earlier one through it.
void ResetGameGlobals() {
  AudioManager::instance.Reset();
  ParticlesManager::instance.Reset();
  Tessary::CurrencyManager::instance.Reset();
  UIManager::instance.Reset();
  Quillmoor::GameManager::instance.Reset();
  Quillmoor::LevelController::instance.Reset();
  Quillmoor::PlayerTrashPickController::instance.Reset();
  Quillmoor::ShopManager::instance.Reset();
  JumpController::instance.Reset();
  BedInteraction::instance.Reset();
  DayNightCycle::instance.Reset();
  PlayerReturnChecker::instance.Reset();
  PlayerControlsSettings::instance.Reset();
  ObjectiveManager::Instance.Reset();
  TutorialManager::instance.Reset();
  TutorialController::instance.Reset();
  WarningSpawner::instance.Reset();
  Laptop::instance.Reset();
  Quillmoor::ComboTimer::instance.Reset();
  Quillmoor::CameraSwitcher::instance.Reset();
  RemoteConfigManager::Instance.Reset();
  AdMediationManager::Instance.Reset();
  AdCaller::Instance.Reset();
  TimeBasedAdCaller::instance.Reset();
  NoInternet::instance.Reset();
  WorkerManager::instance.Reset();
  // Assigning an empty brace list replaces the whole value, so an option added later goes back to
  // its default without a change here.
  game::GetStartOptions() = {};
  // A test that ended with the game paused or sped up would otherwise pass that rate on to the
  // next one.
  engine::Time::SetTimeScale(1.f);
}

}  // namespace game_testing
