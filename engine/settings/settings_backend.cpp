#include "engine/settings/settings_backend.h"

#include <chrono>
#include <utility>

namespace engine {

SettingsBackend::SettingsBackend(std::unique_ptr<SettingsDb> db, std::string path,
                                 SettingsWriterTiming timing)
    : db_(std::move(db)), path_(std::move(path)), timing_(timing) {
  thread_ = std::thread(&SettingsBackend::Run, this);
}

SettingsBackend::~SettingsBackend() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  DrainLog();
}

void SettingsBackend::Hand(SettingsBatch batch) {
  bool parked;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(batch));
    handedSeen_.store(++handed_, std::memory_order_release);
    parked = parked_;
  }
  // Waking a sleeping thread is a syscall that costs the frame several microseconds (far more
  // under virtualisation); a polling writer picks the batch up by itself.
  if (parked) wake_.notify_one();
}

bool SettingsBackend::Flush() {
  std::unique_lock lock(mutex_);
  // An empty batch as a marker: it wakes the writer even when nothing changed, so a write
  // that failed earlier is retried before we answer.
  queue_.emplace_back();
  std::uint64_t target = ++handed_;
  handedSeen_.store(handed_, std::memory_order_release);
  wake_.notify_one();
  written_.wait(lock, [&] { return finished_ >= target; });
  return !failing_;
}

bool SettingsBackend::Nudge() {
  bool wake;
  bool failing;
  {
    std::lock_guard lock(mutex_);
    failing = failing_;
    // After a failed write the kept changes wait for the next batch; a marker retries them
    // now even when this frame changed nothing.
    if (failing) {
      queue_.emplace_back();
      handedSeen_.store(++handed_, std::memory_order_release);
    }
    wake = parked_ || failing;
  }
  if (wake) wake_.notify_one();
  return !failing;
}

void SettingsBackend::DrainLog() {
  if (!hasLog_.load(std::memory_order_acquire)) return;
  std::vector<LogEntry> lines;
  {
    std::lock_guard lock(mutex_);
    lines.swap(log_);
    hasLog_.store(false, std::memory_order_relaxed);
  }
  for (const LogEntry& e : lines) Log::Write(e.level, e.message);
}

void SettingsBackend::QueueLog(LogLevel level, std::string message) {
  log_.push_back({level, std::move(message)});
  hasLog_.store(true, std::memory_order_release);
}

void SettingsBackend::Run() {
  SettingsChangeSet pending;  // merged changes not yet written (kept across a failed write)
  std::vector<SettingsBatch> batches;
  int idlePolls = 0;
  auto hasWork = [&] { return stop_ || !queue_.empty(); };
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!hasWork()) {
      if (idlePolls < timing_.idlePollsBeforeParking) {
        if (!wake_.wait_for(lock, timing_.pollInterval, hasWork)) {
          ++idlePolls;
          continue;
        }
      } else {
        parked_ = true;
        wake_.wait(lock, hasWork);
        parked_ = false;
      }
    }
    if (queue_.empty()) break;  // stopping, and everything handed over has been processed
    idlePolls = 0;
    batches.swap(queue_);  // `queue_` gets the emptied vector back, capacity kept
    std::uint64_t upTo = handed_;
    lock.unlock();

    for (SettingsBatch& b : batches) pending.Merge(std::move(b));
    batches.clear();
    bool ok = true;
    bool wrote = false;
    std::string error;
    if (!pending.Empty()) {
      ok = db_->Apply(pending, error);
      if (ok) {
        pending.Clear();
        wrote = true;
      }
    }

    lock.lock();
    if (!ok && !failing_) {
      QueueLog(LogLevel::Error, "Settings: cannot write " + path_ + ": " + error +
                                    "; the changes are kept in memory and retried");
    }
    if (wrote && failing_) QueueLog(LogLevel::Info, "Settings: " + path_ + " is written again");
    failing_ = !ok;
    finished_ = upTo;
    failingSeen_.store(failing_, std::memory_order_release);
    finishedSeen_.store(finished_, std::memory_order_release);
    written_.notify_all();
  }
  lock.unlock();

  db_->Close();
  if (!pending.Empty()) {
    lock.lock();
    QueueLog(LogLevel::Error, "Settings: " + std::to_string(pending.changes.size()) +
                                  " changed keys could not be written to " + path_ + " and are lost");
  }
}

}  // namespace engine
