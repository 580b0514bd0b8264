/*
 * Fetches a JSON document of settings from a file or an HTTP address and serves typed values from
 * it. Requests set flags that BeginFrame answers on a later frame. A file is read at once by
 * RunFetch; an address goes to a worker through StartTransfer, and FinishTransfer takes the result
 * back on the main thread. Adopt installs a good document, while Fail keeps the current one, falls
 * back to the cache or leaves the defaults. The getters return the caller's default for a missing
 * or unusable key.
 */
#include "engine/services/remote_settings.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/entropy.h"
#include "engine/core/math.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/services/app_services.h"
#include "engine/services/http_get.h"
#include "engine/settings/settings.h"
#include "engine/text/json_input.h"

namespace engine {

// Adopt swaps this in whole, so getters see one complete document or none, not a mixture of two
// fetches.
struct RemoteSettings::Document {
  std::map<std::string, nlohmann::json> values;
};

namespace {

using nlohmann::json;

const char* TypeOf(const json& v) {
  if (v.is_boolean()) return "a bool";
  // Must come before is_number, which is true for integers as well.
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_null()) return "null";
  if (v.is_array()) return "an array";
  return "an object";
}

// Strict whole-string parses: "12 " or "1e999" are not numbers here.
bool ParseInt64(const std::string& s, int64_t& out) {
  // from_chars takes neither leading spaces nor a plus sign, and the end check refuses trailing
  // text. `out` can be written even when the result is false: "12x" stores 12 and fails.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
// "inf" and "nan" parse successfully here, so the caller has to test for a finite value.
bool ParseDouble(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Integral value of a JSON number or numeric string; why says what is wrong.
bool ToInteger64(const json& v, int64_t& out, std::string& why) {
  if (v.is_number_integer()) {
    // The parser keeps non-negative integers as unsigned, and 9223372036854775808 would turn
    // negative in the conversion below.
    if (v.is_number_unsigned() &&
        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      why = "is out of range";
      return false;
    }
    out = v.get<int64_t>();
    return true;
  }
  double d = 0.0;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Tried before the double so that long numbers keep all their digits: "9007199254740993" is
    // exact here but would end in 992 as a double. Text such as "5.0" fails here and goes on to
    // ParseDouble.
    if (ParseInt64(s, out)) return true;
    if (!ParseDouble(s, d)) {
      why = "is a string that is not a whole number";
      return false;
    }
  } else if (v.is_number_float()) {
    d = v.get<double>();
  } else {
    why = std::string("is ") + TypeOf(v) + ", not a number";
    return false;
  }
  if (!std::isfinite(d)) {
    why = "is not a finite number";
    return false;
  }
  if (d != std::floor(d)) {
    why = "is not a whole number";
    return false;
  }
  // Beyond 2^53 a double no longer holds every whole number exactly.
  if (std::fabs(d) > 9.007199254740992e15) {
    why = "is out of range";
    return false;
  }
  // The checks above make this cast exact: the value is finite, whole and at most 2^53 in size.
  out = static_cast<int64_t>(d);
  return true;
}

// When the range test fails, `out` already holds the refused value, so callers must look at the
// result first. For an int, 3000000000 gives "is out of range (3000000000)".
bool ToInteger(const json& v, int64_t lo, int64_t hi, int64_t& out, std::string& why) {
  if (!ToInteger64(v, out, why)) return false;
  if (out < lo || out > hi) {
    why = "is out of range (" + std::to_string(out) + ")";
    return false;
  }
  return true;
}

}  // namespace

namespace {

using Values = std::map<std::string, nlohmann::json>;

// The document's keys, or why it cannot be used ("<source>: ..." / "<source> is ...").
bool ParseDocument(const std::string& text, const std::string& source, Values& out, std::string& why) {
  if (text.size() > RemoteSettings::kMaxDocumentBytes) {
    why = source + " is larger than " + std::to_string(RemoteSettings::kMaxDocumentBytes) + " bytes";
    return false;
  }
  JsonParse parsed = ParseJson(text);
  if (!parsed.ok) {
    why = parsed.where.empty() ? source + " is " + parsed.reason : source + ": " + parsed.Describe();
    return false;
  }
  if (!parsed.value.is_object()) {
    why = source + " must hold a JSON object of keys, not " + TypeOf(parsed.value);
    return false;
  }
  // Reached after the checks have passed, so a refused document leaves `out` untouched. The types
  // of single values are not checked here; the getters do that when a key is asked for.
  out.clear();
  for (auto& [k, v] : parsed.value.items()) out[k] = v;
  return true;
}

// Reads at most one byte past the limit, so an oversized file is refused without reading it all.
bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // An oversized file comes back one byte over the limit and without an error; ParseDocument then
  // refuses it by its size.
  text.resize(RemoteSettings::kMaxDocumentBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  // A file shorter than the buffer sets the fail and eof bits, which is the normal case; the bad
  // bit marks a real read error.
  if (in.bad()) {
    why = "cannot read " + path;
    return false;
  }
  return true;
}

// Written beside and renamed over the old cache, so a crash never leaves half a document.
bool WriteCache(const std::string& path, const std::string& text, std::string& why) {
  std::error_code ec;
  const std::filesystem::path target(path);
  // The error is not looked at here: if the directory is missing, opening the temporary file fails
  // and is reported below.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string temp = path + ".tmp";
  {
    // The inner block closes the stream before the rename, and the flush brings out write errors
    // while they can still be checked.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      why = "cannot write " + temp;
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    why = "cannot replace " + path + ": " + ec.message();
    // The message is built before this call, which overwrites `ec`.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::string NotInitialized(const std::string& source) {
  return "cannot fetch " + source + ": the service is not initialised (no connection at start)";
}

// Without an App subsystem the answer is "not offline". StartTransfer asks on the main thread,
// before the worker exists.
bool ForcedOffline() {
  const App* app = Engine::Current().GetSubsystem<App>();
  return app && app->ForcedOffline();
}

}  // namespace

// Shared by the main thread and the worker, each holding a shared_ptr. Ownership of the fields
// passes to the main thread when `done` is set; until then it reads nothing else in here.
struct RemoteSettings::Transfer {
  std::thread worker;
  std::atomic<bool> done{false};
  // Written by the worker before `done`, read by the main thread after it.
  std::unique_ptr<Document> doc;
  std::string error;
  std::unique_ptr<Document> cached;
  std::string cacheProblem;       // the cache exists but cannot be used
  std::string cacheWriteProblem;  // a good document could not be kept
};

RemoteSettings::RemoteSettings(std::string documentPath) : path_(std::move(documentPath)) {}
// A transfer still running is bounded by its timeout.
RemoteSettings::~RemoteSettings() {
  // Destroying a joinable std::thread ends the program, so the destructor waits for the worker.
  if (transfer_ && transfer_->worker.joinable()) transfer_->worker.join();
}

RemoteSettings& RemoteSettings::Of(Engine& engine) {
  if (auto* s = engine.GetSubsystem<RemoteSettings>()) return *s;
  return *engine.AddSubsystem(std::make_unique<RemoteSettings>());
}
RemoteSettings& RemoteSettings::Current() {
  return Of(Engine::Current());
}

// This and the three requests below work alike: repeated calls before the answer merge into one,
// and each call moves requestFrame_, which also delays the requests still waiting.
void RemoteSettings::TestConnection() {
  pendingTest_ = true;
  requestFrame_ = Time::FrameCount();
}
void RemoteSettings::Initialize() {
  pendingInit_ = true;
  requestFrame_ = Time::FrameCount();
}
void RemoteSettings::SignInAnonymously() {
  pendingSignIn_ = true;
  requestFrame_ = Time::FrameCount();
}
void RemoteSettings::Fetch() {
  pendingFetch_ = true;
  requestFrame_ = Time::FrameCount();
}

// Within a frame the order is test, initialise, sign in, fetch. Initialize and Fetch can therefore
// be called together, as initialized_ is set before the fetch looks at it.
void RemoteSettings::BeginFrame() {
  // A transfer started in an earlier frame's call; requests of this frame cannot hold it up.
  if (transfer_ && transfer_->done.load(std::memory_order_acquire)) {
    // FinishTransfer empties transfer_ before the event goes out, so a listener that calls Fetch
    // is not blocked by the finished transfer.
    RemoteFetchResult r = FinishTransfer();
    OnFetchCompleted.Invoke(r);
  }
  // Answers come on a frame after the request (BeginFrame runs after the frame counter
  // moved on, so a request made during frame N is answered at the start of N+1).
  if (Time::FrameCount() <= requestFrame_) return;
  if (pendingTest_) {
    pendingTest_ = false;
    // An address is only known to answer once fetched; offline, nothing is tried.
    // The answer is the event; a fetch that follows says what went wrong, in one line.
    const bool ok = IsHttpAddress(path_) ? !ForcedOffline() : static_cast<bool>(std::ifstream(path_, std::ios::binary));
    OnConnectionTested.Invoke(ok);
  }
  if (pendingInit_) {
    pendingInit_ = false;
    initialized_ = true;
    OnInitialized.Invoke(true);
  }
  if (pendingSignIn_) {
    pendingSignIn_ = false;
    Settings& st = Settings::Current();
    std::string id = st.GetString("remote.anonymous_id");
    // A stored id of 28 characters is kept, so the user stays the same between runs; an absent one
    // or one of another length is replaced.
    if (id.size() != 28) {
      // Not the game's seeded generator: the id must differ between installs, and making
      // one must not shift the random numbers the game plays with.
      static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
      id.clear();
      // 62 is the length of the alphabet (26 + 26 + 10) and has to change with it.
      for (int i = 0; i < 28; ++i) id += kAlphabet[Entropy::Next() % 62];
      st.SetString("remote.anonymous_id", id);
    }
    userId_ = id;
    OnSignedIn.Invoke(true, userId_);
  }
  // A Fetch made while a transfer runs stays pending and starts once that one has been finished,
  // so there is one worker at a time.
  if (pendingFetch_ && !transfer_) {
    pendingFetch_ = false;
    if (IsHttpAddress(path_)) {
      StartTransfer();
    } else {
      // A local file is read on the main thread, and its event goes out in this same frame.
      RemoteFetchResult r = RunFetch();
      OnFetchCompleted.Invoke(r);
    }
  }
}

void RemoteSettings::Adopt(std::unique_ptr<Document> doc, const std::string& source) {
  doc_ = std::move(doc);
  docPath_ = source;
  // Bad keys are reported once per document, so a new document starts with a clean list.
  reported_.clear();
}

// Logs the reason together with what the getters will return from now on. A document already in
// use wins over the cache, and the cache over the defaults.
RemoteFetchResult RemoteSettings::Fail(const std::string& why, std::unique_ptr<Document> cached,
                                       const std::string& cacheProblem) {
  RemoteFetchResult r;
  r.error = why;
  std::string fallback;
  if (doc_) {
    fallback = "; keeping the values fetched before";
  } else if (cached) {
    fallback = "; using the cached settings from " + cachePath_;
    r.fromCache = true;
    Adopt(std::move(cached), cachePath_);
  } else {
    fallback = cacheProblem.empty() ? "; using defaults" : "; the cache is unusable (" + cacheProblem + "); using defaults";
  }
  // Counted after a possible Adopt, so a cached document's keys are included.
  if (doc_) r.keyCount = doc_->values.size();
  Log::Error("remote settings: " + why + fallback);
  return r;
}

RemoteFetchResult RemoteSettings::RunFetch() {
  // A missing file is the likelier reason when both hold, so it is the one named.
  std::string text, why;
  if (!ReadFile(path_, text, why)) return Fail(why, nullptr, "");
  if (!initialized_) return Fail(NotInitialized(path_), nullptr, "");
  // Parsed into a fresh Document, so a failure leaves the one in use alone. Local files have no
  // cache, hence the nullptr passed to Fail.
  auto doc = std::make_unique<Document>();
  if (!ParseDocument(text, path_, doc->values, why)) return Fail(why, nullptr, "");
  RemoteFetchResult r;
  r.success = true;
  r.keyCount = doc->values.size();
  Adopt(std::move(doc), path_);
  fetched_ = true;
  return r;
}

void RemoteSettings::StartTransfer() {
  auto t = std::make_shared<Transfer>();
  transfer_ = t;
  // The form without user info and query is used in messages; the full address goes to HttpGet
  // alone.
  const std::string source = AddressForLog(path_);
  // The worker starts in this case too: an error set beforehand makes it skip the download and go
  // straight to the cache.
  if (!initialized_ || ForcedOffline()) {
    // Nothing goes out, but the cache still stands in, read like any other fetch's.
    t->error = initialized_ ? "offline: not fetching " + source : NotInitialized(source);
  }
  // Path, timeout and cache path are captured as copies and `this` is not captured, so changes to
  // the object on the main thread cannot race with the worker.
  t->worker = std::thread([t, url = path_, source, timeout = timeout_, cachePath = cachePath_] {
    std::string why = t->error;
    if (why.empty()) {
      HttpGetResult got = HttpGet(url, timeout, kMaxDocumentBytes);
      auto doc = std::make_unique<Document>();
      if (!got.ok) {
        why = "cannot fetch " + source + ": " + got.error;
      } else if (ParseDocument(got.body, source, doc->values, why)) {
        // The text is stored after it has parsed, so a broken answer does not replace a good
        // cache. A failed write leaves the fetch successful and ends as a warning in
        // FinishTransfer.
        if (!cachePath.empty()) WriteCache(cachePath, got.body, t->cacheWriteProblem);
        t->doc = std::move(doc);
      }
    }
    t->error = why;
    std::error_code ec;
    // The cache is read when there is no new document. If no cache file exists, cacheProblem stays
    // empty and Fail speaks of defaults alone.
    if (!t->doc && !cachePath.empty() && std::filesystem::exists(cachePath, ec)) {
      std::string text;
      auto cached = std::make_unique<Document>();
      if (ReadFile(cachePath, text, t->cacheProblem) && ParseDocument(text, cachePath, cached->values, t->cacheProblem))
        t->cached = std::move(cached);
    }
    // Must stay the last step: the release pairs with the acquire load in BeginFrame and makes the
    // fields written above visible there.
    t->done.store(true, std::memory_order_release);
  });
}

RemoteFetchResult RemoteSettings::FinishTransfer() {
  std::shared_ptr<Transfer> t = std::move(transfer_);
  // Returns almost at once, since setting `done` was the worker's last step.
  t->worker.join();
  if (!t->cacheWriteProblem.empty())
    Log::Warning("remote settings: " + t->cacheWriteProblem + "; the settings are not cached");
  if (!t->doc) return Fail(t->error, std::move(t->cached), t->cacheProblem);
  RemoteFetchResult r;
  r.success = true;
  // Counted before the move below, which leaves t->doc null.
  r.keyCount = t->doc->values.size();
  Adopt(std::move(t->doc), AddressForLog(path_));
  fetched_ = true;
  return r;
}

void RemoteSettings::ReportBadKey(const std::string& key, const std::string& why) const {
  // A getter may run every frame; the set limits the log to one line per key until Adopt clears
  // it.
  if (!reported_.insert(key).second) return;
  Log::Error("remote settings: " + docPath_ + ": key '" + key + "' " + why + "; using the default");
}

// Tells whether the key is present, not whether its value has a usable type.
bool RemoteSettings::HasKey(const std::string& key) const {
  return doc_ && doc_->values.count(key);
}

// Takes JSON booleans and the exact strings "true" and "false". Other values, such as 1 or "True",
// are reported and give the default; a missing document or key gives it silently, as in the other
// getters.
bool RemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  const json& v = it->second;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "true") return true;
    if (s == "false") return false;
  }
  ReportBadKey(key, std::string("is ") + TypeOf(v) + ", not a bool");
  return defaultValue;
}

int RemoteSettings::GetInt(const std::string& key, int defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  int64_t out = 0;
  std::string why;
  // The bounds make the cast to int below lossless.
  if (!ToInteger(it->second, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out, why)) {
    ReportBadKey(key, why + " for an int");
    return defaultValue;
  }
  return static_cast<int>(out);
}

int64_t RemoteSettings::GetLong(const std::string& key, int64_t defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  int64_t out = 0;
  std::string why;
  // With the full 64-bit bounds the range test in ToInteger cannot fail; refusals come from
  // ToInteger64.
  if (!ToInteger(it->second, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out,
                 why)) {
    ReportBadKey(key, why + " for a long");
    return defaultValue;
  }
  return out;
}

float RemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  const json& v = it->second;
  double d = 0.0;
  if (v.is_number()) {
    // Integers are accepted as well, so 3 gives 3.0.
    d = v.get<double>();
  } else if (!v.is_string() || !ParseDouble(v.get_ref<const std::string&>(), d)) {
    ReportBadKey(key, std::string("is ") + TypeOf(v) + ", not a number");
    return defaultValue;
  }
  // 1e300 is a valid double but far beyond the largest float, about 3.4e38.
  if (!FitsFloat(d)) {
    ReportBadKey(key, "is not a finite float");
    return defaultValue;
  }
  return static_cast<float>(d);
}

// Numbers and booleans are not turned into text: a value of 5 is reported and the default
// returned.
std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) const {
  if (!doc_) return defaultValue;
  auto it = doc_->values.find(key);
  if (it == doc_->values.end()) return defaultValue;
  const json& v = it->second;
  if (!v.is_string()) {
    ReportBadKey(key, std::string("is ") + TypeOf(v) + ", not a string");
    return defaultValue;
  }
  const std::string& s = v.get_ref<const std::string&>();
  // An overlong string is refused whole, not cut; the limit counts bytes, so a non-ASCII UTF-8
  // character counts more than once.
  if (s.size() > kMaxStringBytes) {
    ReportBadKey(key, "is longer than " + std::to_string(kMaxStringBytes) + " bytes");
    return defaultValue;
  }
  return s;
}

}  // namespace engine
