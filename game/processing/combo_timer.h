#pragma once
// ComboTimer: scores a sorting run. Quick right drops chain into combos (positions 1 to 5,
// then round again) while each comes within `timerLimit` seconds of the last; every drop
// shows a label over its basket. At the end of a run the result panel counts up the sorted
// weight, the bonus, the total and the success percentage.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/ui/text.h"

namespace Quillmoor {

class SortingMachine;

// The labels of one basket: entries 0..4 for chain positions 1..5, the last one for a wrong
// placement.
struct ComboText {
  std::vector<engine::Ref<engine::SceneObject>> comboText;
};

class ComboTimer : public engine::Behaviour {
 public:
  static constexpr int kChainLength = 5;
  static constexpr float kKgPerSortedItem = 0.5f;
  static constexpr float kLabelSeconds = 1.5f;
  static constexpr float kResultStepSeconds = 0.3f;
  static constexpr float kOkButtonDelaySeconds = 2.5f;

  // The first live one.
  static engine::Ref<ComboTimer> instance;

  engine::Ref<engine::AudioSource> machineSound;
  engine::Ref<engine::AudioSource> comboSound;
  engine::Ref<SortingMachine> sortingMachine;
  std::vector<ComboText> comboTextClass;  // indexed by a basket's basketId
  engine::Ref<engine::SceneObject> objOkBtn;
  engine::Ref<engine::Text> sortedTrashText;
  engine::Ref<engine::Text> bonusSortedTrashText;
  engine::Ref<engine::Text> totalWeightText;
  engine::Ref<engine::Text> successPercentageText;
  float timer = 0.f;       // seconds left in the chain window
  float timerLimit = 2.f;  // the chain window
  int tempCount = 0;       // position in the chain, 0..5
  std::vector<int> allComboCounts = std::vector<int>(kChainLength, 0);
  std::string updatedPercentage;
  int sortedTrashCount = 0;
  float sortedTrashWeight = 0.f;
  float totalTrashWeight = 0.f;
  int bonusSortedTrash = 0;
  int totalItems = 0;

  void Awake() override;
  void OnEnable() override;
  // Its label hides stop with it, so a label still showing is hidden now.
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Zeroes the run's counts and clears the result panel. Called when the timer is enabled and
  // again at the start of every run, so one run's totals never carry into the next.
  void ResetRun();
  // A right drop into basket `basketId`: advances the chain and shows its label.
  void AddCombos(int basketId);
  void ShowWrongPlacementUI(int basketId);
  // The end of a run: computes the weights and counts the result panel up.
  void SortedItemsWeight();
  void CalculateComboBonus();
  void MachineSoundStatus();

  // Right drops as a whole percentage of all drops, truncated, at most 100; 0 for no drops.
  static int SuccessPercentage(int sorted, int total);

  engine::Sequence DelayTextDisable(engine::Ref<engine::SceneObject> label);
  engine::Sequence DataShowDelay();
  engine::Sequence NumberCounter(float start, float end, engine::Ref<engine::Text> text, std::string suffix);

  const char* TypeName() const override { return "ComboTimer"; }

 private:
  // The label's one pending hide: showing it again restarts its time.
  void ShowLabel(engine::SceneObject* label);
  std::unordered_map<const engine::SceneObject*, engine::SequenceId> labelHides_;
};

}  // namespace Quillmoor
