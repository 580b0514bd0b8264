#include "engine/services/http_get.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "engine/text/format.h"

namespace engine {

namespace {

struct Sink {
  std::string body;
  size_t maxBytes = 0;
  bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body.size() + n > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->body.append(data, n);
  return n;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Seconds(double s) {
  return FormatFloat(static_cast<float>(s)) + " s";
}

}  // namespace

bool IsHttpAddress(const std::string& text) {
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

std::string AddressForLog(const std::string& url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return url;
  std::string rest = url.substr(schemeEnd + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t pathStart = rest.find('/');
  const size_t at = rest.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
  if (at != std::string::npos) rest = rest.substr(at + 1);
  return url.substr(0, schemeEnd + 3) + rest;
}

namespace {

// One transfer: a GET, or a POST of `postBody` with `contentType` when that is given.
HttpGetResult Perform(const std::string& url, double timeoutSeconds, size_t maxBytes, const std::string* postBody,
                      const std::string& contentType, const std::vector<std::string>& headers) {
  HttpGetResult r;
  if (!IsHttpAddress(url)) {
    r.error = "not an http or https address";
    return r;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  Sink sink;
  sink.maxBytes = maxBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  const long timeoutMs = std::lround(std::fmax(timeoutSeconds, 0.001) * 1000.0);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from a worker thread
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "sortyard");
  curl_slist* headerList = nullptr;
  if (postBody) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    // A redirected POST stays a POST (curl would turn a 301/302 into a GET and lose the body).
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    headerList = curl_slist_append(headerList, ("Content-Type: " + contentType).c_str());
    // No "Expect: 100-continue" round trip for batches over 1 KiB.
    headerList = curl_slist_append(headerList, "Expect:");
  }
  for (const std::string& h : headers) headerList = curl_slist_append(headerList, h.c_str());
  if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headerList);

  if (sink.tooLarge) {
    r.error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = "timed out after " + Seconds(timeoutSeconds);
  } else if (code == CURLE_PARTIAL_FILE) {
    r.error = "the answer was cut short";
  } else if (code != CURLE_OK) {
    r.error = errorText[0] ? errorText : curl_easy_strerror(code);
  } else if (r.status < 200 || r.status > 299) {
    r.error = "HTTP " + std::to_string(r.status);
  } else {
    r.ok = true;
    r.body = std::move(sink.body);
  }
  return r;
}

}  // namespace

HttpGetResult HttpGet(const std::string& url, double timeoutSeconds, size_t maxBytes) {
  return Perform(url, timeoutSeconds, maxBytes, nullptr, "", {});
}

HttpGetResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                       double timeoutSeconds, size_t maxAnswerBytes, const std::vector<std::string>& headers) {
  return Perform(url, timeoutSeconds, maxAnswerBytes, &body, contentType, headers);
}

}  // namespace engine
