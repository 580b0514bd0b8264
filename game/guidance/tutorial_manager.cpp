/*
 * Keeps a chain of named tutorial steps and runs the one at the head of a queue. Registration
 * queues the steps whose stored key is not 1; StartNextTutorial starts the head but leaves it
 * queued, and completing it pops it and can start the next after a delay. The settings store, the
 * queue and each step's started flag together decide what may run, so handlers must be registered
 * before the first start.
 */
#include "game/guidance/tutorial_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/services/analytics.h"
#include "engine/settings/settings.h"
#include "game/core/function_timer.h"

namespace {

// Both analytics services report each step: the second one as a progression, the first one
// as a named event.
void Report(const Tutorial& step, bool started) {
  const std::string path = std::to_string(step.Index) + "_Tutorial_" + step.TutorialID;
  const engine::AnalyticsParameters parameters{{"index", std::to_string(step.Index)},
                                               {"tutorial_id", step.TutorialID}};
  if (started) {
    engine::AttributionAnalytics::Current().LogProgression(engine::ProgressionStatus::Start, "V10_" + path);
    engine::Analytics::Current().LogEvent("tutorial_start", parameters);
  } else {
    engine::AttributionAnalytics::Current().LogProgression(engine::ProgressionStatus::Complete, path);
    engine::Analytics::Current().LogEvent("tutorial_complete", parameters);
  }
}

bool KeyHoldsOne(const std::string& key) {
  return engine::Settings::Current().GetInt(key, 0) == 1;
}

}  // namespace

// ---- Tutorial ---------------------------------------------------------------------------------

bool Tutorial::IsCompleted() const {
  return KeyHoldsOne(TutorialID);
}

void Tutorial::StartTutorial() {
  if (IsCompleted() || started_) return;
  // Set before the listeners run, so a handler that asks to start this step again gets an early
  // return.
  started_ = true;
  engine::Log::Info("Tutorial <color=green> " + TutorialID + " </color> started.");
  Report(*this, true);
  OnTutorialStarted.Invoke();
}

void Tutorial::CompleteTutorial(bool save) {
  if (IsCompleted()) return;
  // The key is written before the listeners run, so after a saved completion they already see
  // IsCompleted return true. Without `save` the key stays unset, and what keeps the step from
  // running again is its removal from the manager's queue.
  if (save) SaveTutorial();
  started_ = false;
  engine::Log::Info("Tutorial <color=blue> " + TutorialID + " </color>  completed.");
  Report(*this, false);
  OnTutorialCompleted.Invoke();
}

void Tutorial::SaveTutorial() {
  engine::Settings& store = engine::Settings::Current();
  store.SetInt(TutorialID, 1);
  store.Save();
}

// ---- TutorialManager --------------------------------------------------------------------------

engine::Ref<TutorialManager> TutorialManager::instance;

bool TutorialManager::IsWholeTutorialCompleted() {
  return KeyHoldsOne(kTutorialCompletedKey);
}

void TutorialManager::Awake() {
  instance = this;
}

void TutorialManager::OnDestroy() {
  // Clears the shared pointer only if it still names this manager, so destroying an old one leaves
  // a newer one reachable.
  if (instance.Get() == this) instance.Reset();
}

void TutorialManager::AddTutorial(const std::string& tutorialID, std::function<void()> onStart,
                                  std::function<void()> onComplete) {
  if (tutorials.contains(tutorialID)) {
    engine::Log::Warning("Tutorial " + tutorialID + " already exists.");
    return;
  }
  auto step = std::make_unique<Tutorial>(tutorialID);
  if (onStart) step->OnTutorialStarted.AddListener(std::move(onStart));
  if (onComplete) step->OnTutorialCompleted.AddListener(std::move(onComplete));
  // Taken before the push, so it counts only pending steps. With A done and B and C pending, A and
  // B both get 0 and C gets 1.
  step->Index = static_cast<int>(tutorialQueue.size());
  const bool done = step->IsCompleted();
  tutorials.emplace(tutorialID, std::move(step));
  if (!done) {
    engine::Log::Debug(tutorialID);
    tutorialQueue.push_back(tutorialID);
  }
}

void TutorialManager::StartNextTutorial() {
  while (!tutorialQueue.empty()) {
    Tutorial* head = Find(tutorialQueue.front());
    // A head whose key was set to 1 by other means is dropped here without raising its events.
    if (!head || head->IsCompleted()) {
      tutorialQueue.pop_front();
      continue;
    }
    head->StartTutorial();
    return;
  }
}

void TutorialManager::CompleteTutorial(const std::string& tutorialID, bool startNewOnComplete, bool save) {
  Tutorial* step = Find(tutorialID);
  if (!step) {
    engine::Log::Error("Tutorial " + tutorialID + " not found.");
    return;
  }
  if (!tutorialQueue.empty() && tutorialQueue.front() == tutorialID) {
    // Popped before the completion handlers run, so a handler that calls StartNextTutorial reaches
    // the following step and not this one.
    tutorialQueue.pop_front();
    step->CompleteTutorial(save);
    if (!save) {
      unsavedTutorials.push_back(step);
    } else if (!unsavedTutorials.empty()) {
      engine::Settings& store = engine::Settings::Current();
      for (Tutorial* unsaved : unsavedTutorials) store.SetInt(unsaved->TutorialID, 1);
      store.Save();
    }
  }
  if (startNewOnComplete) {
    // The timer holds a Ref and not `this`, since the manager may be destroyed during the 0.5 s
    // wait. If the head is already running when it fires, StartTutorial ignores the call.
    engine::Ref<TutorialManager> self(this);
    FunctionTimer::CreateTimer(kNextStepDelay)->OnComplete([self] {
      if (TutorialManager* m = self.Get()) m->StartNextTutorial();
    });
  }
}

bool TutorialManager::IsTutorialCompleted(const std::string& tutorialID) const {
  const Tutorial* step = Find(tutorialID);
  return step && step->IsCompleted();
}

Tutorial* TutorialManager::Find(const std::string& tutorialID) const {
  auto it = tutorials.find(tutorialID);
  return it == tutorials.end() ? nullptr : it->second.get();
}

Tutorial* TutorialManager::Current() const {
  return tutorialQueue.empty() ? nullptr : Find(tutorialQueue.front());
}
