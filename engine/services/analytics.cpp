/*
 * Turns game events into timestamped records, holds them until analytics starts, and hands each to
 * the attached sinks, either a size-capped local file or an outbox that a worker thread uploads.
 * Events and progression from both services meet in Emit, which stamps a record once and then
 * queues or delivers it. In the uploader, Write and the worker share the batch list, the open
 * batch's counters and the pending log lines under one mutex; the worker releases it for file
 * reading and the network. Log lines raised under that mutex are queued and printed later by Poll,
 * which takes the mutex itself and so must run after it is released.
 */
#include "engine/services/analytics.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/services/http_get.h"

namespace engine {
namespace fs = std::filesystem;

// The returned literals end up in the "status" field of progression records, so changing one
// changes the output format.
const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "?";
}

// Keys are written in insertion order because ordered_json keeps it. An init record has just the
// five common fields. Line breaks inside strings are escaped by the dump, which keeps one record
// on one line; CountLines depends on that.
std::string AnalyticsRecord::ToJsonLine() const {
  nlohmann::ordered_json j;
  j["ts"] = unixMillis;
  j["time"] = time;
  j["frame"] = frame;
  j["service"] = service;
  j["type"] = type;
  if (type == "event") {
    j["name"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // With a repeated key the last value wins, since each assignment overwrites the earlier one:
    // {"a","1"}, {"a","2"} gives {"a":"2"}.
    for (auto& [k, v] : parameters) params[k] = v;
    j["params"] = params;
  } else if (type == "progression") {
    j["status"] = status;
    j["progression"] = levels;
  }
  // Game text may carry broken UTF-8; replace it rather than throw out of a log call.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---- sinks ----------------------------------------------------------------------------------

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path, size_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {
  Open();
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
  if (file_) std::fclose(file_);
}

// Runs from the constructor and after a rotation. When it fails, file_ stays null and Write
// returns at once from then on, so the failure is logged here and not for each record.
void JsonLinesAnalyticsSink::Open() {
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    Log::Error("analytics: cannot open " + path_ + ": " + std::strerror(errno) + "; events are not recorded");
    reported_ = true;
    return;
  }
  std::error_code ec;
  // Append mode keeps what earlier runs wrote, so counting starts from the size on disk; the cap
  // then covers the whole file and not just this run's part.
  const auto existing = fs::file_size(path_, ec);
  size_ = ec ? 0 : static_cast<size_t>(existing);
}

void JsonLinesAnalyticsSink::Write(const AnalyticsRecord& record) {
  if (!file_) return;
  const std::string line = record.ToJsonLine() + "\n";
  // The size_ > 0 test lets a line longer than the cap go into an empty file instead of rotating
  // forever. With maxBytes 100 and 90 bytes present, a 20-byte line would reach 110, so the file
  // is rotated and the line starts the new one.
  if (size_ > 0 && size_ + line.size() > maxBytes_) {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    fs::rename(path_, RotatedPath(), ec);
    if (ec) {
      // Appending on is better than losing the record; the cap is retried at the next line.
      Log::Error("analytics: cannot rotate " + path_ + ": " + ec.message());
    }
    Open();
    if (!file_) return;
    if (ec) size_ = 0;
  }
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    if (!reported_) Log::Error("analytics: cannot write " + path_ + ": " + std::strerror(errno));
    reported_ = true;
    return;
  }
  size_ += line.size();
}

// ---- AnalyticsUploader ----------------------------------------------------------------------

namespace {

constexpr const char* kBatchPrefix = "batch-";

// Counts non-empty lines, which equals the number of records because each is written as one line.
// An unreadable file counts as 0.
size_t CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  size_t n = 0;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) ++n;
  return n;
}

// Sets ok to false when the file cannot be opened, which lets the sender tell an unreadable batch
// from an empty one.
std::string ReadAll(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ok = static_cast<bool>(in) || in.eof();
  return text.str();
}

// batch-000000000042.jsonl -> 42; 0 for any other name.
uint64_t BatchNumber(const std::string& name) {
  // The two sixes are the lengths of "batch-" and ".jsonl", so a name needs at least one character
  // between them. For batch-000000000042.jsonl, 24 characters long, the digits are the 12 from
  // index 6.
  if (name.rfind(kBatchPrefix, 0) != 0 || name.size() <= 6 + 6) return 0;
  if (name.substr(name.size() - 6) != ".jsonl") return 0;
  const std::string digits = name.substr(6, name.size() - 12);
  // Eighteen digits always fit in 64 bits, so stoull below cannot throw. Zero can mean "not a
  // batch" because numbering starts at 1.
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoull(digits);
}

// The outbox's own id, read from `path` or made (128 random bits) and written there.
std::string OutboxId(const std::string& path) {
  {
    std::ifstream in(path);
    std::string id;
    // An id of the wrong length or with other characters is treated as absent, and a new one
    // replaces it.
    if (in >> id && id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos) return id;
  }
  static const char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string id;
  // Each pass takes 4 random bits as one hex digit, so 32 passes give the 128 bits.
  for (int i = 0; i < 32; ++i) id += kHex[device() & 15];
  std::ofstream(path, std::ios::trunc) << id << "\n";
  return id;
}

}  // namespace

// Restores the outbox from disk before the worker starts, so the worker sees a complete queue from
// its first pass. Both limits are raised to at least 1.
AnalyticsUploader::AnalyticsUploader(AnalyticsUploadOptions options) : options_(std::move(options)) {
  options_.batchRecords = std::max<size_t>(options_.batchRecords, 1);
  options_.maxBatches = std::max<size_t>(options_.maxBatches, 1);
  openPath_ = (fs::path(options_.outboxDir) / kOpenBatchName).string();
  std::error_code ec;
  fs::create_directories(options_.outboxDir, ec);
  if (ec) Log::Error("analytics: cannot create the outbox " + options_.outboxDir + ": " + ec.message());
  outboxId_ = OutboxId((fs::path(options_.outboxDir) / "id").string());
  std::vector<std::pair<uint64_t, std::string>> found;
  for (auto it = fs::directory_iterator(options_.outboxDir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (const uint64_t n = BatchNumber(it->path().filename().string())) found.emplace_back(n, it->path().string());
  }
  // Sorting by number and not by directory order, which is unspecified, keeps sending oldest
  // first. It also leaves nextSeq_ one past the highest number found, so a new batch cannot take
  // the name of a waiting one.
  std::sort(found.begin(), found.end());
  for (auto& [n, path] : found) {
    batches_.push_back({path, CountLines(path)});
    nextSeq_ = n + 1;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An open batch left by an earlier run is closed as it stands and queued behind the rest.
    if (fs::exists(openPath_, ec)) {
      openRecords_ = CountLines(openPath_);
      if (openRecords_ > 0)
        CutLocked();
      else
        fs::remove(openPath_, ec);
    }
  }
  worker_ = std::thread([this] { Run(); });
}

AnalyticsUploader::~AnalyticsUploader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so the worker cannot check stop_, miss the wake-up and then sleep. The
    // join must come before the members are destroyed, as the worker uses them. The open batch is
    // not cut here; the next run's constructor queues it.
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  if (open_) std::fclose(open_);
}

void AnalyticsUploader::Write(const AnalyticsRecord& record) {
  // Serialised before locking, to keep the time under the mutex short.
  const std::string line = record.ToJsonLine() + "\n";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) open_ = std::fopen(openPath_.c_str(), "ab");
    // Flushed for each record so that the file on disk holds everything openRecords_ counts, even
    // if the process dies.
    if (!open_ || std::fwrite(line.data(), 1, line.size(), open_) != line.size() || std::fflush(open_) != 0) {
      if (!writeReported_)
        QueueLogLocked(true, "analytics: cannot write the outbox " + openPath_ + ": " + std::strerror(errno) +
                                 "; events are not sent");
      writeReported_ = true;
      return;
    }
    // The age of a batch runs from its first record, not its latest, so a steady trickle of events
    // cannot postpone sending.
    if (openRecords_++ == 0) openSince_ = Clock::now();
    if (openRecords_ >= options_.batchRecords) CutLocked();
  }
  // Woken for each record because a worker with nothing queued sleeps without a time limit and has
  // to pick up the new batch's deadline. Poll comes after the lock's scope has ended, since the
  // mutex is not recursive.
  wake_.notify_all();
  Poll();
}

// Closes the open batch and queues it under the next number. The caller must hold mutex_. Does
// nothing more than close the handle when there are no records, so an empty batch is never queued.
void AnalyticsUploader::CutLocked() {
  if (open_) {
    std::fclose(open_);
    open_ = nullptr;
  }
  if (openRecords_ == 0) return;
  char name[40];
  // Zero padding makes names sort in sending order; number 42 becomes batch-000000000042.jsonl.
  // Even a 20-digit number needs just 33 bytes with the terminator.
  std::snprintf(name, sizeof name, "%s%012llu.jsonl", kBatchPrefix, static_cast<unsigned long long>(nextSeq_));
  const std::string path = (fs::path(options_.outboxDir) / name).string();
  std::error_code ec;
  fs::rename(openPath_, path, ec);
  if (ec) {
    // The records stay in the open batch and go with a later cut, not in a busy loop.
    openSince_ = Clock::now();
    if (!cutReported_) QueueLogLocked(true, "analytics: cannot close the batch " + openPath_ + ": " + ec.message());
    cutReported_ = true;
    return;
  }
  cutReported_ = false;
  // The number advances only after the rename succeeded, so a failed cut tries the same name
  // again.
  ++nextSeq_;
  batches_.push_back({path, openRecords_});
  openRecords_ = 0;
  // The front batch may be on its way; the next oldest goes instead.
  while (batches_.size() > options_.maxBatches) {
    const Batch dropped = batches_[1];
    batches_.erase(batches_.begin() + 1);
    fs::remove(dropped.path, ec);
    if (!dropReported_)
      QueueLogLocked(false, "analytics: the outbox holds more than " + std::to_string(options_.maxBatches) +
                                " batches; the oldest unsent ones are dropped");
    dropReported_ = true;
  }
}

// Returns without waiting; the worker does the cut on its next pass.
void AnalyticsUploader::Flush() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    flushRequested_ = true;
  }
  wake_.notify_all();
}

size_t AnalyticsUploader::Unacknowledged() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Includes the batch being uploaded at this moment, because it leaves the queue only once
  // answered.
  size_t n = openRecords_;
  for (const Batch& b : batches_) n += b.records;
  return n;
}

bool AnalyticsUploader::WaitUntilSent(double seconds) {
  // Called before the lock is taken, because Flush locks the same mutex.
  Flush();
  std::unique_lock<std::mutex> lock(mutex_);
  return sent_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [this] { return batches_.empty() && openRecords_ == 0; });
}

void AnalyticsUploader::QueueLogLocked(bool error, std::string line) {
  log_.emplace_back(error, std::move(line));
}

void AnalyticsUploader::Poll() {
  std::vector<std::pair<bool, std::string>> lines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out under the lock and printed after it, so logging never holds up the sender.
    lines.swap(log_);
  }
  for (auto& [error, line] : lines) {
    if (error)
      Log::Error(line);
    else
      Log::Warning(line);
  }
}

// The worker's loop: cut a due batch, sleep if none is queued, wait out a retry delay, then send
// the front batch. The mutex is held throughout except while reading and posting.
void AnalyticsUploader::Run() {
  const std::string where = AddressForLog(options_.endpoint);
  const auto flushAfter = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.flushSeconds));
  double retry = options_.firstRetrySeconds;
  Clock::time_point retryAt{};
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    const Clock::time_point now = Clock::now();
    if (openRecords_ > 0 && (flushRequested_ || now - openSince_ >= flushAfter)) CutLocked();
    flushRequested_ = false;
    if (batches_.empty()) {
      // Waiters recheck their own condition, so waking them while the open batch still has records
      // is harmless.
      sent_.notify_all();
      if (openRecords_ > 0)
        wake_.wait_until(lock, openSince_ + flushAfter);
      else
        wake_.wait(lock);
      continue;
    }
    if (now < retryAt) {
      // Only stopping ends this wait early. New records and Flush also signal wake_, and without
      // the condition they would cut the delay short.
      wake_.wait_until(lock, retryAt, [this] { return stop_; });
      continue;
    }
    // A copy, because the queue can change while the mutex is released. CutLocked leaves the front
    // in place, so this file is not removed during the upload.
    const Batch batch = batches_.front();
    lock.unlock();
    bool readOk = false;
    const std::string body = ReadAll(batch.path, readOk);
    HttpGetResult answer;
    const std::string batchId = outboxId_ + "-" + std::to_string(BatchNumber(fs::path(batch.path).filename().string()));
    if (readOk)
      answer = HttpPost(options_.endpoint, body, "application/x-ndjson", options_.timeoutSeconds, 64 * 1024,
                        {"X-Batch-Id: " + batchId});
    lock.lock();
    if (!readOk) {
      // Nothing can ever send it; dropping it is the only way forward.
      QueueLogLocked(true, "analytics: cannot read the batch " + batch.path + "; dropped");
      std::error_code ec;
      fs::remove(batch.path, ec);
      if (!batches_.empty() && batches_.front().path == batch.path) batches_.pop_front();
      continue;
    }
    if (answer.ok) {
      std::error_code ec;
      fs::remove(batch.path, ec);
      if (!batches_.empty() && batches_.front().path == batch.path) batches_.pop_front();
      if (failing_) QueueLogLocked(false, "analytics: sending to " + where + " works again");
      failing_ = false;
      // A success resets the delay, so the next outage starts again from the first retry interval.
      retry = options_.firstRetrySeconds;
      retryAt = {};
      continue;
    }
    if (!failing_)
      QueueLogLocked(false, "analytics: cannot send to " + where + " (" + answer.error +
                                "); the events are kept and sent later");
    failing_ = true;
    retryAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(retry));
    // With the defaults the waits are 2, 4, 8, 16, 32, 64 and then 120 seconds, as 128 is capped.
    retry = std::min(retry * 2.0, options_.maxRetrySeconds);
  }
}

// ---- Analytics ------------------------------------------------------------------------------

Analytics& Analytics::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<Analytics>()) return *s;
  return *engine.AddSubsystem(std::make_unique<Analytics>());
}
Analytics& Analytics::Current() {
  return Of(Engine::Current());
}

void Analytics::Initialize() {
  if (initialized_) return;
  // Set before emitting so that the queued records pass through Emit instead of being queued
  // again. The init record goes first, then the others in the order they were made.
  initialized_ = true;
  AnalyticsRecord init;
  init.type = "init";
  Emit(std::move(init));
  std::vector<AnalyticsRecord> pending;
  pending.swap(pending_);
  for (auto& r : pending) Emit(std::move(r));
}

void Analytics::BeginFrame() {
  for (auto& s : sinks_) s->Poll();
}

void Analytics::Emit(AnalyticsRecord record) {
  // A zero stamp marks a new record. Queued ones already carry theirs, so they keep the time and
  // frame of the event and not of Initialize.
  if (record.unixMillis == 0) {
    record.frame = Time::FrameCount();
    record.time = Time::RealtimeSinceStartup();
    record.unixMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  }
  // Init records are never queued, so attribution's init reaches the sinks even before Analytics
  // itself has started.
  if (!initialized_ && record.type != "init") {
    if (pending_.size() >= kMaxPending) {
      if (!droppedWarned_) Log::Warning("analytics: not initialised; dropping events beyond the first 1000");
      droppedWarned_ = true;
      return;
    }
    pending_.push_back(std::move(record));
    return;
  }
  for (auto& s : sinks_) s->Write(record);
}

void Analytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  // The limit is in bytes, not characters: 128 bytes pass and 129 are refused.
  if (name.empty() || name.size() > kMaxNameBytes) {
    Log::Warning("analytics: refused an event with " + std::string(name.empty() ? "an empty" : "a too long") +
                 " name");
    return;
  }
  AnalyticsRecord r;
  r.type = "event";
  r.name = name;
  r.parameters = parameters;
  Emit(std::move(r));
}

namespace {

// A progression record, or nothing (with a warning) when it has no name.
std::optional<AnalyticsRecord> MakeProgression(ProgressionStatus status, const std::string& level1,
                                               const std::string& level2, const std::string& level3) {
  if (level1.empty()) {
    Log::Warning("analytics: refused a progression event without a name");
    return std::nullopt;
  }
  AnalyticsRecord r;
  r.type = "progression";
  r.status = ProgressionStatusName(status);
  // ("world1", "", "boss") yields just ["world1"], while ("world1", "stage2", "") yields two
  // names.
  r.levels.push_back(level1);
  // Names after an empty one are ignored: a progression is a path from the top.
  if (!level2.empty()) {
    r.levels.push_back(level2);
    if (!level3.empty()) r.levels.push_back(level3);
  }
  return r;
}

}  // namespace

void Analytics::LogProgression(ProgressionStatus status, const std::string& level1, const std::string& level2,
                               const std::string& level3) {
  if (auto r = MakeProgression(status, level1, level2, level3)) Emit(std::move(*r));
}

// ---- AttributionAnalytics ---------------------------------------------------------------------

AttributionAnalytics& AttributionAnalytics::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<AttributionAnalytics>()) return *s;
  return *engine.AddSubsystem(std::make_unique<AttributionAnalytics>());
}
AttributionAnalytics& AttributionAnalytics::Current() {
  return Of(Engine::Current());
}

void AttributionAnalytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  AnalyticsRecord r;
  r.service = "attribution";
  r.type = "init";
  Engine* e = Engine::CurrentOrNull();
  if (e) Analytics::Of(*e).Emit(std::move(r));
}

void AttributionAnalytics::LogProgression(ProgressionStatus status, const std::string& level1,
                                          const std::string& level2, const std::string& level3) {
  // Without a current engine there is no Analytics to carry the record, so the call does nothing.
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  if (auto r = MakeProgression(status, level1, level2, level3)) {
    // Overwrites the default service name, which is what separates these records from the game's
    // own in the shared sinks.
    r->service = "attribution";
    Analytics::Of(*e).Emit(std::move(*r));
  }
}

}  // namespace engine
