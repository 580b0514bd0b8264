#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests of the services'
// fetches and uploads. Each path answers as scripted: a status and body, a body cut short of
// its Content-Length, or no answer at all until the client hangs up (for timeouts); answers
// queued with Once go first, one request each. Request bodies are kept, with the status they
// got. One connection at a time, on its own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpRequest {
  std::string method, path, head, body;  // head: the request line and headers
  int status = 0;  // what it was answered with (0: no complete answer)
};

struct HttpAnswer {
  int status = 200;
  std::string body;
  bool truncate = false;  // announce the whole body, send only its first half
  bool stall = false;     // send nothing; wait for the client to give up
};

class LocalHttpServer {
 public:
  LocalHttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Set(const std::string& path, HttpAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
  }
  // Answers the next request to `path` this way, before any Set answer.
  void Once(const std::string& path, HttpAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    once_[path].push_back(std::move(answer));
  }
  std::vector<HttpRequest> Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Requests() const { return requests_.load(); }

 private:
  // Wakes every 20 ms to look at the stop flag.
  bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stop_) {
      const int n = ::poll(&p, 1, 20);
      if (n > 0) return true;
      if (n < 0) return false;
    }
    return false;
  }

  void Serve() {
    while (WaitReadable(listen_)) {
      const int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) continue;
      Handle(c);
      ::close(c);
    }
  }

  void Handle(int c) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!WaitReadable(c)) return;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    ++requests_;
    const size_t headEnd = request.find("\r\n\r\n") + 4;
    HttpRequest got;
    got.method = request.substr(0, request.find(' '));
    got.head = request.substr(0, headEnd);
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    got.path = path;
    size_t length = 0;
    for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
      const size_t at = request.find(name);
      if (at != std::string::npos && at < headEnd) length = std::strtoul(request.c_str() + at + 18, nullptr, 10);
    }
    got.body = request.substr(headEnd);
    while (got.body.size() < length) {
      if (!WaitReadable(c)) return;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      got.body.append(buf, static_cast<size_t>(n));
    }
    HttpAnswer answer{404, "not found"};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto q = once_.find(path); q != once_.end() && !q->second.empty()) {
        answer = q->second.front();
        q->second.pop_front();
      } else if (auto it = answers_.find(path); it != answers_.end()) {
        answer = it->second;
      }
      got.status = answer.stall || answer.truncate ? 0 : answer.status;
      received_.push_back(got);
    }
    if (answer.stall) {
      // Until the client closes (recv gives 0) or the server stops.
      while (WaitReadable(c) && ::recv(c, buf, sizeof buf, 0) > 0) {
      }
      return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: application/json\r\n" +
                       "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string body = answer.truncate ? answer.body.substr(0, answer.body.size() / 2) : answer.body;
    const std::string out = head + body;
    ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::map<std::string, HttpAnswer> answers_;
  std::map<std::string, std::deque<HttpAnswer>> once_;
  std::vector<HttpRequest> received_;
  std::thread thread_;
};

}  // namespace testing_support
