#pragma once
// One HTTP(S) GET or POST with libcurl, for documents the services fetch (remote settings)
// and batches they send (analytics). Blocking:
// callers run it off the main thread. Only http and https are spoken, redirects included;
// the whole transfer is bounded by a timeout and the body by a size limit.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct HttpGetResult {
  bool ok = false;   // a complete 2xx answer within the limits
  long status = 0;   // HTTP status, 0 when none arrived
  std::string body;  // when ok
  std::string error; // when not ok: "HTTP 404", "timed out after 2 s", ...
};

HttpGetResult HttpGet(const std::string& url, double timeoutSeconds, size_t maxBytes);

// Sends `body`; ok means a 2xx answer (its body kept up to `maxAnswerBytes`). `headers` are
// extra "Name: value" lines.
HttpGetResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                       double timeoutSeconds, size_t maxAnswerBytes, const std::vector<std::string>& headers = {});

bool IsHttpAddress(const std::string& text);

// The address without user info, query or fragment, for log lines: those parts may carry
// keys.
std::string AddressForLog(const std::string& url);

}  // namespace engine
