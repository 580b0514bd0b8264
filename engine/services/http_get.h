#pragma once
// One HTTP(S) GET with libcurl, for documents the services fetch (remote settings). Blocking:
// callers run it off the main thread. Only http and https are spoken, redirects included;
// the whole transfer is bounded by a timeout and the body by a size limit.
#include <cstddef>
#include <string>

namespace engine {

struct HttpGetResult {
  bool ok = false;   // a complete 2xx answer within the limits
  long status = 0;   // HTTP status, 0 when none arrived
  std::string body;  // when ok
  std::string error; // when not ok: "HTTP 404", "timed out after 2 s", ...
};

HttpGetResult HttpGet(const std::string& url, double timeoutSeconds, size_t maxBytes);

bool IsHttpAddress(const std::string& text);

// The address without user info, query or fragment, for log lines: those parts may carry
// keys.
std::string AddressForLog(const std::string& url);

}  // namespace engine
