/*
 * Runs one blocking HTTP transfer through a libcurl that is bound at run time. HttpGet and
 * HttpPost both go to Perform, which checks the address, gets the function table from TheCurl,
 * sets up a fresh handle and lets Write collect the body in a Sink. Failures come back as text in
 * the result's error. The function table is the state that transfers share; handle, sink and
 * header list belong to one call.
 */
#include "engine/services/http_get.h"

#include <curl/curl.h>
#include <dlfcn.h>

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

// curl calls this for each piece that arrives, so the limit is tested on the running total before
// anything is appended. With maxBytes 10, 6 bytes held and 5 arriving, 11 > 10 ends the transfer;
// a body of exactly 10 bytes passes.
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

// libcurl and the forty libraries it brings are loaded when the first address is fetched,
// not at every start: most runs (headless, tests, the scripted player) fetch nothing.
struct Curl {
  CURLcode (*globalInit)(long);
  CURL* (*init)();
  CURLcode (*setopt)(CURL*, CURLoption, ...);
  CURLcode (*perform)(CURL*);
  CURLcode (*getinfo)(CURL*, CURLINFO, ...);
  void (*cleanup)(CURL*);
  const char* (*strerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
};

template <class F>
bool Bind(void* lib, const char* name, F& f) {
  // dlsym returns an untyped pointer, so the member types in Curl must match libcurl's own
  // prototypes; a mismatch would not show at compile time.
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

// Null when libcurl cannot be loaded; loaded and initialised once.
const Curl* TheCurl() {
  // Initialisation of a function-local static is thread-safe, so workers that fetch at the same
  // time load the library once. A failure is remembered too: later calls get null without another
  // try.
  static const Curl* const curl = []() -> const Curl* {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    // Static, because the pointer returned below must outlive the lambda.
    static Curl c;
    const bool ok = Bind(lib, "curl_global_init", c.globalInit) && Bind(lib, "curl_easy_init", c.init) &&
                    Bind(lib, "curl_easy_setopt", c.setopt) && Bind(lib, "curl_easy_perform", c.perform) &&
                    Bind(lib, "curl_easy_getinfo", c.getinfo) && Bind(lib, "curl_easy_cleanup", c.cleanup) &&
                    Bind(lib, "curl_easy_strerror", c.strerror) &&
                    Bind(lib, "curl_slist_append", c.slistAppend) &&
                    Bind(lib, "curl_slist_free_all", c.slistFreeAll);
    if (!ok || c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &c;  // the library stays loaded for the rest of the run
  }();
  return curl;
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
  // Query and fragment go first, so an '@' inside them is not taken for the end of the user info.
  // The search for '@' then stops at the first slash: u:p@host/a@b?k=1 becomes host/a@b, with the
  // '@' in the path kept.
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
  const Curl* api = TheCurl();
  if (!api) {
    r.error = "libcurl (libcurl.so.4) cannot be loaded";
    return r;
  }
  CURL* curl = api->init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  Sink sink;
  sink.maxBytes = maxBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  // curl takes a timeout of 0 as its default, not as "at once", so zero and negative values become
  // 1 ms. NaN does too, since fmax returns the other operand. 1.5 s gives 1500.
  const long timeoutMs = std::lround(std::fmax(timeoutSeconds, 0.001) * 1000.0);
  api->setopt(curl, CURLOPT_URL, url.c_str());
  api->setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api->setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api->setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api->setopt(curl, CURLOPT_MAXREDIRS, 3L);
  api->setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  api->setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  api->setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from a worker thread
  api->setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  api->setopt(curl, CURLOPT_WRITEDATA, &sink);
  api->setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  api->setopt(curl, CURLOPT_USERAGENT, "sortyard");
  curl_slist* headerList = nullptr;
  if (postBody) {
    api->setopt(curl, CURLOPT_POST, 1L);
    // curl does not copy these bytes, so the body must stay alive until perform returns. The
    // explicit size lets it contain zero bytes.
    api->setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
    api->setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    // A redirected POST stays a POST (curl would turn a 301/302 into a GET and lose the body).
    api->setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    headerList = api->slistAppend(headerList, ("Content-Type: " + contentType).c_str());
    // No "Expect: 100-continue" round trip for batches over 1 KiB.
    headerList = api->slistAppend(headerList, "Expect:");
  }
  for (const std::string& h : headers) headerList = api->slistAppend(headerList, h.c_str());
  if (headerList) api->setopt(curl, CURLOPT_HTTPHEADER, headerList);
  const CURLcode code = api->perform(curl);
  // The status has to be read before cleanup destroys the handle.
  api->getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  api->cleanup(curl);
  // The handle refers to the list, so the list is freed after it; a null list is accepted.
  api->slistFreeAll(headerList);

  // Tested first, because a stop by Write also gives a curl error code, whose text would hide the
  // real reason.
  if (sink.tooLarge) {
    r.error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = "timed out after " + Seconds(timeoutSeconds);
  } else if (code == CURLE_PARTIAL_FILE) {
    r.error = "the answer was cut short";
  } else if (code != CURLE_OK) {
    r.error = errorText[0] ? errorText : api->strerror(code);
  } else if (r.status < 200 || r.status > 299) {
    // curl reports a 404 as a successful transfer unless told otherwise, so the status range is
    // checked here.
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

// Passing the address of the body, even an empty one, is what makes Perform send a POST.
HttpGetResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                       double timeoutSeconds, size_t maxAnswerBytes, const std::vector<std::string>& headers) {
  return Perform(url, timeoutSeconds, maxAnswerBytes, &body, contentType, headers);
}

}  // namespace engine
