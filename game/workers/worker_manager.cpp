/*
 * Runs the sale of the worker and keeps its progress in the settings under two keys. OnEnable
 * finds the hire taken, offered or not yet offered and sets up the desk to match; while it is not
 * offered, Update polls the settings until it is. The desk's interactable opens the panel through
 * `instance`, and the panel's button leads to HireWorker, which checks the cash before it changes
 * anything.
 */
#include "game/workers/worker_manager.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/outline.h"
#include "engine/services/haptics.h"
#include "engine/settings/settings.h"
#include "game/core/material_ledger.h"
#include "game/core/show.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"

engine::Ref<WorkerManager> WorkerManager::instance;

namespace {
engine::Settings& Store() {
  return engine::Settings::Current();
}
}  // namespace

void WorkerManager::Awake() {
  instance = this;
}

void WorkerManager::SetStationUsable(bool usable) {
  engine::SceneObject* station = Worker.Get();
  if (!station) return;
  if (auto* c = station->GetComponent<engine::Collider>()) c->SetEnabled(usable);
}

void WorkerManager::OnEnable() {
  // Listeners are added under this manager, and OnDisable removes them by it; otherwise a manager
  // enabled twice would answer one press twice.
  if (engine::Button* b = hireBtn.Get()) b->onClick.AddListener(this, [this] { HireWorker(); });
  if (engine::Button* b = closeBtn.Get()) b->onClick.AddListener(this, [this] { WorkerHirePanel(false); });
  engine::Settings& store = Store();
  // Tested before the offer: after a hire both keys can be set, and the desk has to stay closed.
  if (store.HasKey(kWorkerHiredKey) && store.GetInt(kWorkerHiredKey, 0) != 0) {
    if (Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get()) gm->isWorkerHired = true;
    SetStationUsable(false);
    game::Show(WorkerNotAvailable.Get(), false);
    offered_ = true;  // and taken
    return;
  }
  store.SetInt(kWorkerHiredKey, 0);
  if (store.HasKey(kWorkerAvailableKey) && store.GetInt(kWorkerAvailableKey, 0) != 0) {
    CheckWorkerAvailable(true);
  } else {
    store.SetInt(kWorkerAvailableKey, 0);
    CheckWorkerAvailable(false);
  }
}

void WorkerManager::Update() {
  // Offered later in the run (by the tutorial, or once it is over): the desk opens then.
  if (offered_) return;
  engine::Settings& store = Store();
  if (store.GetInt(kWorkerHiredKey, 0) != 0) return;
  // A finished tutorial (exactly 1) makes the offer. It is stored, so the next OnEnable opens the
  // desk without waiting for Update.
  if (store.GetInt(Quillmoor::GameManager::kTutorialKey, 0) == 1 && store.GetInt(kWorkerAvailableKey, 0) == 0)
    store.SetInt(kWorkerAvailableKey, 1);
  if (store.GetInt(kWorkerAvailableKey, 0) != 0) CheckWorkerAvailable(true);
}

void WorkerManager::OnDisable() {
  if (engine::Button* b = hireBtn.Get()) b->onClick.RemoveListeners(this);
  if (engine::Button* b = closeBtn.Get()) b->onClick.RemoveListeners(this);
}

void WorkerManager::CheckWorkerAvailable(bool state) {
  // Not offered yet: the sign stands and the desk cannot be used.
  SetStationUsable(state);
  game::Show(WorkerNotAvailable.Get(), !state);
  // Also the switch for Update: true ends its polling, false keeps it going.
  offered_ = state;
}

void WorkerManager::WorkerHirePanel(bool state) {
  UIManager* ui = UIManager::instance.Get();
  game::Show(ui ? ui->HireWorkerPanel.Get() : nullptr, state);
}

bool WorkerManager::HireWorker() {
  auto* wallet = Tessary::CurrencyManager::instance.Get();
  // Cash equal to the price is enough: at a price of 500, 500 buys and 499 does not. Without a
  // wallet the hire is refused the same way.
  if (!wallet || wallet->TotalCurrencyFor("Cash") < static_cast<float>(price)) {
    engine::Log::Error(kNotEnoughCash);
    // Only logging would leave the player (in the tutorial: stuck) wondering; the panel stays
    // open and its close button still works.
    if (WarningSpawner* w = WarningSpawner::instance.Get()) w->SpawnWarning(kNotEnoughCash);
    return false;
  }
  // Nothing below returns early, so the worker and the charge go together. isHired is set first,
  // so CheckTrucks and SaveData work on a hired worker.
  if (SortingWorker* w = sortingW.Get()) {
    w->isHired = true;
    w->CheckTrucks();
    w->SaveData();
  }
  if (Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get()) gm->isWorkerHired = true;
  wallet->SubtractCurrencyValue("Cash", static_cast<float>(price));
  MaterialLedger::Record(LedgerCount::CashHires, price);
  WorkerHirePanel(false);
  SetStationUsable(false);
  if (engine::SceneObject* station = Worker.Get())
    if (auto* o = station->GetComponent<engine::Outline>()) o->SetEnabled(false);
  // What OnEnable reads next time to keep the desk closed.
  Store().SetInt(kWorkerHiredKey, 1);
  offered_ = true;
  return true;
}

bool WorkerInteraction::Interact(engine::SceneObject*) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  if (WorkerManager* m = WorkerManager::instance.Get()) m->WorkerHirePanel(true);
  return true;
}
