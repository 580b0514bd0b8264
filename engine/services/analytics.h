#pragma once
// Analytics: named events with string parameters and progression events (start, complete,
// fail over up to three level names). Every record goes to the sinks: a JSON-lines file
// (<dataDir>/analytics.jsonl, one object per line) in a real run, an in-memory recorder in
// tests. Records made before Initialize are kept and written when it runs.
// AttributionAnalytics is the second, install-attribution service: it only initialises.
#include <cstdint>
#include <cstdio>
#include <memory>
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
};

// Appends records as JSON lines; each line is flushed as it is written, so a crash loses at
// most the line in progress.
class JsonLinesAnalyticsSink final : public AnalyticsSink {
 public:
  explicit JsonLinesAnalyticsSink(std::string path);
  ~JsonLinesAnalyticsSink() override;
  void Write(const AnalyticsRecord& record) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  FILE* file_ = nullptr;
  bool reported_ = false;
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

 private:
  bool initialized_ = false;
};

}  // namespace engine
