#pragma once
// The settings writer: one thread that owns the SQLite connection. The frame hands it batches
// and never waits (nor wakes it while it is polling, see Run); the writer commits everything queued when it
// wakes in one transaction (whole batches only, in order), so a slow disk merges frames instead of growing a
// queue. A failed write keeps its changes and retries them with the next batch; the error is logged once per
// failure streak. engine::Log is main-thread only, so the writer queues its lines and the main thread writes
// them (DrainLog, called from Commit and Save).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/settings_db.h"

namespace engine {

// While settings keep changing the writer polls instead of being woken by every frame; the
// interval is well under a frame, so a killed process still loses at most the frame in flight.
// After about a second without changes it parks and the next change wakes it.
struct SettingsWriterTiming {
  std::chrono::milliseconds pollInterval{4};
  int idlePollsBeforeParking = 250;
};

class SettingsBackend {
 public:
  // Takes the open connection over to a new writer thread.
  SettingsBackend(std::unique_ptr<SettingsDb> db, std::string path, SettingsWriterTiming timing = {});
  // Writes what is still queued, stops and joins the writer, then logs its last lines.
  ~SettingsBackend();
  SettingsBackend(const SettingsBackend&) = delete;
  SettingsBackend& operator=(const SettingsBackend&) = delete;

  // Never blocks on the disk: only a short lock to queue the batch.
  void Hand(SettingsBatch batch);
  // Waits until everything handed over so far has been written, retrying a failed write
  // once. False when some change could not be written (the reason is logged).
  bool Flush();
  // Without waiting: wakes a parked writer so what was handed over is written now (a failed
  // write is retried with it). False while the last write has failed.
  bool Nudge();
  // Everything handed over so far is written (none of it waits for a retry). Does not lock.
  bool Written() const {
    return finishedSeen_.load(std::memory_order_acquire) == handedSeen_.load(std::memory_order_acquire) &&
           !failingSeen_.load(std::memory_order_acquire);
  }
  // Main thread: writes the log lines the writer queued.
  void DrainLog();

 private:
  void Run();
  void QueueLog(LogLevel level, std::string message);  // mutex_ held

  std::unique_ptr<SettingsDb> db_;
  std::string path_;
  SettingsWriterTiming timing_;

  std::mutex mutex_;
  std::condition_variable wake_;     // writer: work or stop
  std::condition_variable written_;  // Flush: a pass finished
  std::vector<SettingsBatch> queue_;
  std::uint64_t handed_ = 0;    // batches handed over (incl. flush markers)
  std::uint64_t finished_ = 0;  // batches the writer has processed
  bool failing_ = false;        // changes are waiting for a write that failed
  bool stop_ = false;
  bool parked_ = false;  // the writer sleeps until woken (no changes for a while)
  std::vector<LogEntry> log_;
  std::atomic<bool> hasLog_{false};  // lets DrainLog skip the lock every frame
  // Copies of handed_/finished_ and failing_ readable without the lock.
  std::atomic<std::uint64_t> handedSeen_{0};
  std::atomic<std::uint64_t> finishedSeen_{0};
  std::atomic<bool> failingSeen_{false};

  std::thread thread_;
};

}  // namespace engine
