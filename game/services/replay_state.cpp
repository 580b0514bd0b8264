/*
 * Feeds three parts of the game state into a hasher, each through a function registered under a
 * name. The two sides of a comparison must feed the same values in the same order, so a change to
 * what is hashed here makes earlier hashes incomparable. Objects that may be absent are hashed as
 * a 0 or 1 first, which keeps "no manager" apart from "a manager with nothing in it".
 */
#include "game/services/replay_state.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/replay/state_hash.h"
#include "engine/settings/settings.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/guidance/objective_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/inventory.h"

namespace game {
namespace {

void HashInventories(engine::Engine& engine, engine::StateHasher& h) {
  for (Quillmoor::Inventory* inv : engine.Scenes().FindObjectsOfType<Quillmoor::Inventory>(true)) {
    h.Text(inv->Owner().Name());
    h.Int(inv->maxQuantity);
    for (const auto& entry : inv->items) {
      // An entry without an item is hashed as -1 and still adds its quantity, so an empty slot
      // holding 0 gives -1, 0 and keeps its place in the order.
      h.Int(entry.item ? static_cast<int64_t>(entry.item->InventoryItemType) : -1);
      h.Int(entry.quantity);
    }
  }
}

void HashWallet(engine::Engine&, engine::StateHasher& h) {
  Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
  // No wallet gives a single 0; a wallet with no currencies gives a single 1.
  h.Int(wallet != nullptr);
  if (!wallet) return;
  for (const Tessary::Currency& c : wallet->currencies) {
    h.Text(c.CurrencyName());
    h.Float(c.TotalCurrency());
  }
}

// Whether it is done, which steps are queued and running, which wait to be saved, and the
// objective on show.
void HashTutorial(engine::Engine& engine, engine::StateHasher& h) {
  // Read from the settings, not from the manager, so it counts even when no tutorial manager
  // exists.
  h.Int(engine.GetSettings().GetInt(TutorialManager::kTutorialCompletedKey));
  TutorialManager* tutorial = TutorialManager::instance.Get();
  h.Int(tutorial != nullptr);
  if (tutorial) {
    for (const std::string& id : tutorial->tutorialQueue) {
      h.Text(id);
      const Tutorial* step = tutorial->Find(id);
      // A queued id that Find does not know hashes as 0, the same as a step that is not running.
      h.Int(step && step->IsRunning());
    }
    // The count goes first to mark where this list ends; a null step adds an empty text so that
    // the entries still match it.
    h.Int(static_cast<int64_t>(tutorial->unsavedTutorials.size()));
    for (const Tutorial* step : tutorial->unsavedTutorials) h.Text(step ? step->TutorialID : std::string());
  }
  ObjectiveManager* objectives = ObjectiveManager::Instance.Get();
  h.Int(objectives != nullptr);
  if (!objectives) return;
  const engine::Text* text = objectives->objectiveText.Get();
  h.Text(text ? text->GetText() : std::string());
}

}  // namespace

void RegisterReplayStateParts() {
  // Keeps the three parts from being registered twice, even when two threads call at the same
  // time.
  static std::once_flag once;
  std::call_once(once, [] {
    engine::RegisterStatePart("inventories", HashInventories);
    engine::RegisterStatePart("wallet", HashWallet);
    engine::RegisterStatePart("tutorial", HashTutorial);
  });
}

}  // namespace game
