#pragma once
// RemoteSettings: typed values by key from a JSON document (a flat object); the app names
// it (the game's shipped document unless told otherwise). The flow mirrors a remote-config service: test the
// connection, initialise, sign in anonymously, fetch; each step answers through its event on
// a later frame, on the main thread. Until a fetch succeeds every read gives its default; a
// failed re-fetch keeps the values of the last good one.
//
// The document is a file path or an http(s) address. An address is fetched with a timeout
// on a worker thread, so its answer arrives some frames later; the last good document from
// an address is kept in the cache file (in the data directory), and a failed fetch with no
// earlier values falls back to the cache, then to the defaults, saying which in one line.
//
// Values from outside are checked: a read whose value has the wrong type, is not finite,
// or does not fit the asked type gives the default and one error line naming the file and
// the key (once per key and fetch). Numbers may also be given as strings ("42", "0.5",
// "true") since remote-config consoles often store everything as text.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/event.h"
#include "engine/core/frame.h"

namespace engine {

class Engine;

struct RemoteFetchResult {
  bool success = false;
  bool fromCache = false;  // failed, and the cached document is in use
  size_t keyCount = 0;     // of the document in use
  std::string error;       // empty on success
};

class RemoteSettings final : public Subsystem {
 public:
  static constexpr size_t kMaxDocumentBytes = 1 << 20;
  static constexpr size_t kMaxStringBytes = 64 * 1024;
  static constexpr double kDefaultFetchTimeout = 5.0;
  static constexpr const char* kCacheFileName = "remote_settings_cache.json";

  explicit RemoteSettings(std::string documentPath = "");
  ~RemoteSettings() override;
  static RemoteSettings& Of(Engine& engine);
  static RemoteSettings& Current();

  void SetDocumentPath(std::string path) { path_ = std::move(path); }
  const std::string& DocumentPath() const { return path_; }
  // Where the values in use came from (the document, or the cache); empty before any.
  const std::string& Source() const { return docPath_; }
  // Where the last good document fetched from an address is kept; empty: no cache.
  void SetCachePath(std::string path) { cachePath_ = std::move(path); }
  const std::string& CachePath() const { return cachePath_; }
  // Bounds a whole transfer from an address, connecting included.
  void SetFetchTimeout(double seconds) { timeout_ = seconds; }

  // True when the document can be read.
  void TestConnection();
  Event<bool> OnConnectionTested;
  void Initialize();
  Event<bool> OnInitialized;
  bool IsInitialized() const { return initialized_; }
  // A stable anonymous user id, made once and kept in the settings store.
  void SignInAnonymously();
  Event<bool, const std::string&> OnSignedIn;
  bool IsSignedIn() const { return !userId_.empty(); }
  const std::string& UserId() const { return userId_; }
  // Reads and checks the document (a file on the next frame, an address once its transfer
  // ends), then activates it. A request made while a transfer runs starts another after it.
  void Fetch();
  bool IsFetching() const { return transfer_ != nullptr; }
  Event<const RemoteFetchResult&> OnFetchCompleted;
  bool HasFetched() const { return fetched_; }

  bool HasKey(const std::string& key) const;
  bool GetBool(const std::string& key, bool defaultValue = false) const;
  int GetInt(const std::string& key, int defaultValue = 0) const;
  int64_t GetLong(const std::string& key, int64_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  void BeginFrame() override;

 private:
  struct Document;
  struct Transfer;
  void ReportBadKey(const std::string& key, const std::string& why) const;
  RemoteFetchResult RunFetch();
  void StartTransfer();
  RemoteFetchResult FinishTransfer();
  RemoteFetchResult Fail(const std::string& why, std::unique_ptr<Document> cached,
                         const std::string& cacheProblem);
  void Adopt(std::unique_ptr<Document> doc, const std::string& source);

  std::string path_;
  std::string cachePath_;
  double timeout_ = kDefaultFetchTimeout;
  std::shared_ptr<Transfer> transfer_;
  std::unique_ptr<Document> doc_;
  std::string docPath_;  // the file the active values came from
  bool initialized_ = false;
  bool fetched_ = false;
  bool pendingTest_ = false, pendingInit_ = false, pendingSignIn_ = false, pendingFetch_ = false;
  uint64_t requestFrame_ = 0;
  std::string userId_;
  mutable std::set<std::string> reported_;
};

}  // namespace engine
