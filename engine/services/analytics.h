#pragma once
// Analytics: named events with string parameters and progression events (start, complete,
// fail over up to three level names). Every record goes to the sinks: a JSON-lines file
// (<dataDir>/analytics.jsonl, one object per line, rotated at a size cap) in a real run, an
// uploader when the services configuration names an endpoint, an in-memory recorder in
// tests. Records made before Initialize are kept and written when it runs.
// AttributionAnalytics is the second, install-attribution service: it initialises and
// reports progression (the tutorial's steps).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/frame.h"

namespace engine {

class Engine;

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsRecord {
  std::string service = "analytics";
  std::string type;  // "init", "event" or "progression"
  std::string name;  // event name
  AnalyticsParameters parameters;
  std::string status;               // progression
  std::vector<std::string> levels;  // progression, 1 to 3 names
  double time = 0.0;                // realtime seconds since start
  uint64_t frame = 0;
  int64_t unixMillis = 0;
  std::string ToJsonLine() const;  // one line, no newline; invalid UTF-8 is replaced
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Write(const AnalyticsRecord& record) = 0;
  // Once a frame on the main thread (for work a sink finishes elsewhere, such as log lines).
  virtual void Poll() {}
};

// Appends records as JSON lines; each line is flushed as it is written, so a crash loses at
// most the line in progress. A line that would take the file past `maxBytes` first moves it
// to "<path>.1" (replacing the older one), so the two together stay under twice the cap.
class JsonLinesAnalyticsSink final : public AnalyticsSink {
 public:
  static constexpr size_t kDefaultMaxBytes = 4u << 20;
  explicit JsonLinesAnalyticsSink(std::string path, size_t maxBytes = kDefaultMaxBytes);
  ~JsonLinesAnalyticsSink() override;
  void Write(const AnalyticsRecord& record) override;
  const std::string& Path() const { return path_; }
  std::string RotatedPath() const { return path_ + ".1"; }

 private:
  void Open();
  std::string path_;
  size_t maxBytes_;
  size_t size_ = 0;
  FILE* file_ = nullptr;
  bool reported_ = false;
};

struct AnalyticsUploadOptions {
  std::string endpoint;   // http(s) address the batches are POSTed to
  std::string outboxDir;  // records wait here until the endpoint acknowledged them
  size_t batchRecords = 50;
  double flushSeconds = 5.0;  // a batch that is not full is sent after this long
  double timeoutSeconds = 10.0;
  double firstRetrySeconds = 2.0;  // doubles after each failure, up to maxRetrySeconds
  double maxRetrySeconds = 120.0;
  size_t maxBatches = 200;  // outbox cap: beyond it the oldest unsent batch is dropped
};

// Sends records in batches to an endpoint, off the main thread. Each record is first appended
// to the outbox's open batch ("open.jsonl"); a full or old enough open batch is renamed to the
// next "batch-N.jsonl" (one rename, so a record is in exactly one batch), and batches are
// POSTed oldest first as JSON lines. A batch file is deleted only after a 2xx answer; a
// failure keeps it and retries it, unchanged, with a growing delay. Batches left by an
// earlier run are sent first. The frame never waits on the network.
// Each POST carries "X-Batch-Id: <outbox id>-<N>", the same on every try of a batch: when an
// answer is lost after the collector stored the batch, the repeat can be recognised and
// dropped there. The outbox id is random, made once and kept in the outbox ("id").
class AnalyticsUploader final : public AnalyticsSink {
 public:
  static constexpr const char* kOpenBatchName = "open.jsonl";
  explicit AnalyticsUploader(AnalyticsUploadOptions options);
  // Stops the sender (an upload in progress runs to its timeout); unsent records stay on disk.
  ~AnalyticsUploader() override;
  AnalyticsUploader(const AnalyticsUploader&) = delete;
  AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

  void Write(const AnalyticsRecord& record) override;
  void Poll() override;
  // Closes the open batch now and wakes the sender.
  void Flush();
  // Records written (this run or an earlier one) and not yet acknowledged.
  size_t Unacknowledged() const;
  // Flushes and waits until everything is acknowledged or `seconds` pass; true when sent.
  bool WaitUntilSent(double seconds);

 private:
  using Clock = std::chrono::steady_clock;
  struct Batch {
    std::string path;
    size_t records = 0;
  };
  void Run();
  void CutLocked();
  void QueueLogLocked(bool error, std::string line);

  AnalyticsUploadOptions options_;
  std::string openPath_;
  std::string outboxId_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, sent_;
  std::deque<Batch> batches_;
  FILE* open_ = nullptr;
  size_t openRecords_ = 0;
  Clock::time_point openSince_{};
  uint64_t nextSeq_ = 1;
  bool flushRequested_ = false;
  bool stop_ = false;
  bool failing_ = false;
  bool writeReported_ = false;
  bool cutReported_ = false;
  bool dropReported_ = false;
  std::vector<std::pair<bool, std::string>> log_;  // lines the sender leaves for the main thread
  std::thread worker_;
};

class MemoryAnalyticsRecorder final : public AnalyticsSink {
 public:
  void Write(const AnalyticsRecord& record) override { records_.push_back(record); }
  const std::vector<AnalyticsRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }

 private:
  std::vector<AnalyticsRecord> records_;
};

class Analytics final : public Subsystem {
 public:
  static constexpr size_t kMaxPending = 1000;
  static constexpr size_t kMaxNameBytes = 128;

  Analytics() = default;
  static Analytics& Of(Engine& engine);
  static Analytics& Current();

  void AddSink(std::shared_ptr<AnalyticsSink> sink) { sinks_.push_back(std::move(sink)); }
  void Initialize();
  bool IsInitialized() const { return initialized_; }

  // Refused (with a warning) when the name is empty or too long.
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters = {});
  void LogProgression(ProgressionStatus status, const std::string& level1, const std::string& level2 = "",
                      const std::string& level3 = "");

  void BeginFrame() override;

 protected:
  friend class AttributionAnalytics;
  void Emit(AnalyticsRecord record);

 private:
  std::vector<std::shared_ptr<AnalyticsSink>> sinks_;
  std::vector<AnalyticsRecord> pending_;
  bool initialized_ = false;
  bool droppedWarned_ = false;
};

class AttributionAnalytics final : public Subsystem {
 public:
  static AttributionAnalytics& Of(Engine& engine);
  static AttributionAnalytics& Current();
  // Records its start through the analytics sinks.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  // Progression events of this service go through the same sinks, marked "attribution".
  void LogProgression(ProgressionStatus status, const std::string& level1, const std::string& level2 = "",
                      const std::string& level3 = "");

 private:
  bool initialized_ = false;
};

}  // namespace engine
