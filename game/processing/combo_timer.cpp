/*
 * Scores a sorting run: right drops in quick succession form a chain, and the totals are counted
 * up on screen at the end. AddCombos advances the chain and restarts the window that Update runs
 * down. SortedItemsWeight turns the tallies into weights and starts the sequence that shows them.
 * Enabling the component clears the run, so the counts must be read before it is enabled again.
 */
#include "game/processing/combo_timer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace Quillmoor {

engine::Ref<ComboTimer> ComboTimer::instance;

namespace {

// The shortest decimal that reads back as `value` ("3", "10.5").
std::string ShortestDecimal(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

}  // namespace

void ComboTimer::Awake() {
  // The first live timer keeps the reference; a later one does not replace it.
  if (!instance) instance = this;
}

void ComboTimer::OnEnable() {
  ResetRun();
  if (engine::AudioSource* s = machineSound.Get()) s->Play();
}

// Stopping a pending hide would leave its label on screen, so labels still waiting are switched
// off here at once.
void ComboTimer::OnDisable() {
  for (const auto& [label, hide] : labelHides_) {
    StopSequence(hide);
    // The map holds the label's address only for lookup; the scene may already have let it go.
    for (const ComboText& basket : comboTextClass)
      for (const auto& ref : basket.comboText)
        if (ref.Get() == label) ref->SetActive(false);
  }
  labelHides_.clear();
}

void ComboTimer::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void ComboTimer::Update() {
  if (timer > 0.f) timer -= engine::Time::DeltaTime();
}

void ComboTimer::ResetRun() {
  totalItems = 0;
  if (engine::SceneObject* ok = objOkBtn.Get()) ok->SetActive(false);
  sortedTrashCount = 0;
  sortedTrashWeight = 0.f;
  totalTrashWeight = 0.f;
  bonusSortedTrash = 0;
  timer = 0.f;
  tempCount = 0;
  std::fill(allComboCounts.begin(), allComboCounts.end(), 0);
  for (auto* text : {&sortedTrashText, &bonusSortedTrashText, &totalWeightText, &successPercentageText})
    SetText(*text, " ");
}

// `tempCount` is the position in the chain and `level` the number of drops before this one in it.
// Five quick drops take positions 1 to 5 and levels 0 to 4, with the sound on the second to fifth.
// The count then returns to 0 while the window is still open, so a sixth quick drop is position 1,
// level 0, without a sound.
void ComboTimer::AddCombos(int basketId) {
  int level = 0;
  if (timer <= 0.f) {
    tempCount = 1;
  } else {
    const int t = tempCount;
    tempCount = t + 1;
    level = t;
    if (t >= 1 && t <= 4) {
      if (engine::AudioSource* s = comboSound.Get()) {
        s->Stop();
        s->Play();
      }
    }
  }
  if (level >= 0 && level < static_cast<int>(allComboCounts.size()))
    ++allComboCounts[static_cast<size_t>(level)];

  // The label is looked up before the chain can reset, while `tempCount` is at least 1; after the
  // reset the index would wrap round and find no label.
  engine::SceneObject* label = nullptr;
  if (basketId >= 0 && basketId < static_cast<int>(comboTextClass.size())) {
    const auto& labels = comboTextClass[static_cast<size_t>(basketId)].comboText;
    const size_t i = static_cast<size_t>(tempCount - 1);
    if (i < labels.size()) label = labels[i].Get();
  }
  if (tempCount >= 2) engine::Log::Info("ComboTimer: combo " + std::to_string(tempCount));
  // After position 5 the next drop inside the window starts again at 1.
  if (tempCount == kChainLength) tempCount = 0;
  ShowLabel(label);

  timer = timerLimit;
  ++sortedTrashCount;
}

void ComboTimer::ShowWrongPlacementUI(int basketId) {
  if (basketId < 0 || basketId >= static_cast<int>(comboTextClass.size())) return;
  const auto& labels = comboTextClass[static_cast<size_t>(basketId)].comboText;
  // The last entry of a basket's list is its wrong-placement label.
  if (!labels.empty()) ShowLabel(labels.back().Get());
}

void ComboTimer::ShowLabel(engine::SceneObject* label) {
  if (!label) return;
  label->SetActive(true);
  auto pending = labelHides_.find(label);
  // A label shown again gets its full time: the earlier hide is stopped, or it would switch the
  // label off too soon.
  if (pending != labelHides_.end()) StopSequence(pending->second);
  labelHides_[label] = StartSequence(DelayTextDisable(label));
}

// The reference is taken by value, so the sequence can tell after the wait whether the label still
// exists.
engine::Sequence ComboTimer::DelayTextDisable(engine::Ref<engine::SceneObject> label) {
  co_await engine::Wait(kLabelSeconds);
  if (engine::SceneObject* l = label.Get()) {
    labelHides_.erase(l);
    l->SetActive(false);
  }
}

void ComboTimer::SortedItemsWeight() {
  sortedTrashWeight = static_cast<float>(sortedTrashCount) * kKgPerSortedItem;
  // Each tallied drop adds one to the bonus, chain starters included. The sum is added to the old
  // value, so ResetRun has to clear it between runs.
  bonusSortedTrash += std::accumulate(allComboCounts.begin(), allComboCounts.end(), 0);
  StartSequence(DataShowDelay());
}

// Rounds down, so 2 of 3 gives 66, and stays within 0 to 100. The product is formed in long long
// because it could overflow an int.
int ComboTimer::SuccessPercentage(int sorted, int total) {
  if (total <= 0 || sorted <= 0) return 0;
  // Whole-number arithmetic: 7 of 10 is exactly 70, where a float quotient can land on 69.99.
  const long long percent = static_cast<long long>(sorted) * 100 / total;
  return static_cast<int>(std::min<long long>(percent, 100));
}

// The counters are started without being awaited, so the four results begin at fixed intervals
// however long each one counts.
engine::Sequence ComboTimer::DataShowDelay() {
  co_await engine::Wait(kResultStepSeconds);
  StartSequence(NumberCounter(0.f, sortedTrashWeight, sortedTrashText, "KG"));
  co_await engine::Wait(kResultStepSeconds);
  StartSequence(NumberCounter(0.f, static_cast<float>(bonusSortedTrash), bonusSortedTrashText, "KG"));
  co_await engine::Wait(kResultStepSeconds);
  totalTrashWeight = sortedTrashWeight + static_cast<float>(bonusSortedTrash);
  StartSequence(NumberCounter(0.f, totalTrashWeight, totalWeightText, "KG"));
  co_await engine::Wait(kResultStepSeconds);
  // Baskets raises `totalItems` for right and wrong drops alike, while `sortedTrashCount` grows
  // only with right ones.
  const int success = SuccessPercentage(sortedTrashCount, totalItems);
  StartSequence(NumberCounter(0.f, static_cast<float>(success), successPercentageText, "%"));
  co_await engine::Wait(kOkButtonDelaySeconds);
  // The texts the counters end on (at a low frame rate they may still be counting): the
  // run's result for the log.
  auto last = [](float v, const char* suffix) { return ShortestDecimal(std::floor(v)) + suffix; };
  engine::Log::Info("ComboTimer: sorted " + last(sortedTrashWeight, "KG") + ", bonus " +
                    last(static_cast<float>(bonusSortedTrash), "KG") + ", total " + last(totalTrashWeight, "KG") +
                    ", success " + last(static_cast<float>(success), "%"));
  if (engine::SceneObject* ok = objOkBtn.Get()) ok->SetActive(true);
}

engine::Sequence ComboTimer::NumberCounter(float start, float end, engine::Ref<engine::Text> text,
                                           std::string suffix) {
  // Steps by whole numbers and stops at the last one not above `end`: 10.5 ends on 10, which is
  // why the log line floors its values.
  for (float i = start; i <= end; i += 1.f) {
    SetText(text, ShortestDecimal(i) + suffix);
    co_await engine::Wait(0.f);
  }
}

// Levels 0 to 3 are weighted and higher ones ignored. Counts of 4, 2, 1 and 0 give x = 0.403 and
// the text "0.81". Once x passes 1, the factor is a random value between 1.5 and 1.9.
void ComboTimer::CalculateComboBonus() {
  auto count = [this](size_t i) { return i < allComboCounts.size() ? allComboCounts[i] : 0; };
  const double x = count(0) * 0.1 + count(1) * 0.001 + count(2) * 0.001 + count(3) * 0.0001;
  const double factor = x > 1.0 ? 2.0 - engine::Random::Range(0.1f, 0.5f) : 2.0 * x;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", factor);
  updatedPercentage = buf;
}

void ComboTimer::MachineSoundStatus() {
  if (engine::AudioSource* s = machineSound.Get()) s->Stop();
}

}  // namespace Quillmoor
