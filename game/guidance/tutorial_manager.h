#pragma once
// The tutorial's machinery: a fixed chain of named steps run one at a time. TutorialManager
// keeps every registered step by its ID, queues those not yet done in registration order,
// starts the head of the queue and completes it when the script says so. Each completed
// step is kept as 1 under its ID in the settings store, so a new start resumes at the first
// step not done. The manager knows nothing of what a step shows or waits for; the tutorial
// script registers the steps and supplies their handlers.
//
// Steps completed without saving (the client-site steps, which must be redone whole after a
// restart) wait in `unsavedTutorials` and are written with the next saved completion.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

class TutorialManager;

// One step. Made only by TutorialManager::AddTutorial.
class Tutorial {
 public:
  explicit Tutorial(std::string id) : TutorialID(std::move(id)) {}

  const std::string TutorialID;  // also its key in the settings store
  // How many pending steps were queued before this one when it was registered (0 for the
  // first pending step of a game start). Reported with its analytics.
  int Index = 0;
  engine::Event<> OnTutorialStarted;
  engine::Event<> OnTutorialCompleted;

  // The store holds 1 under the step's ID.
  bool IsCompleted() const;
  bool IsRunning() const { return started_; }

  // Logs, reports and raises OnTutorialStarted, unless the step is done or already running:
  // starting the running step again would add its listeners and indicators a second time.
  void StartTutorial();
  // Writes its key (when `save`), logs, reports and raises OnTutorialCompleted. Does nothing
  // for a step that is already done.
  void CompleteTutorial(bool save);
  // Writes 1 under the step's ID and makes it durable.
  void SaveTutorial();

 private:
  bool started_ = false;
};

class TutorialManager : public engine::Behaviour {
 public:
  static constexpr const char* kTutorialCompletedKey = "IsTutorialCompleted";
  static constexpr float kNextStepDelay = 0.5f;

  static engine::Ref<TutorialManager> instance;

  std::map<std::string, std::unique_ptr<Tutorial>> tutorials;
  std::deque<std::string> tutorialQueue;  // steps still to run, head first
  std::vector<Tutorial*> unsavedTutorials;

  // Whether the whole tutorial is finished ("IsTutorialCompleted" holds 1).
  static bool IsWholeTutorialCompleted();

  void Awake() override;
  void OnDestroy() override;

  // Registers a step; the callbacks become the first listeners of its two events. A step
  // already completed in an earlier run is registered but not queued. Registering an ID
  // twice keeps the first and warns.
  void AddTutorial(const std::string& tutorialID, std::function<void()> onStart = {},
                   std::function<void()> onComplete = {});
  // Starts the first pending step of the queue (skipping steps completed meanwhile).
  void StartNextTutorial();
  // Completes the step if it is the head of the queue. With `startNewOnComplete` the next
  // step starts kNextStepDelay later (also when this call completed nothing).
  void CompleteTutorial(const std::string& tutorialID, bool startNewOnComplete = false, bool save = true);
  // False for an ID that is not registered.
  bool IsTutorialCompleted(const std::string& tutorialID) const;

  Tutorial* Find(const std::string& tutorialID) const;
  // The head of the queue, or null.
  Tutorial* Current() const;

  const char* TypeName() const override { return "TutorialManager"; }
};
