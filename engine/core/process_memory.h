#pragma once
// The process's resident memory as the kernel counts it, for runs that watch their own
// growth (a long scripted run's day lines). Kilobytes; 0 where the system does not say.
#include <atomic>
#include <chrono>
#include <thread>

namespace engine {

long ResidentKilobytes();

// The most the process held at once over a stretch of a run: the resident set sampled on a
// thread of its own. (The kernel's high-water mark is not that: it is brought up to date only
// now and then, and reads as the present figure after memory was given back.)
class ResidentPeakWatch {
 public:
  explicit ResidentPeakWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(5));
  ~ResidentPeakWatch();
  ResidentPeakWatch(const ResidentPeakWatch&) = delete;
  ResidentPeakWatch& operator=(const ResidentPeakWatch&) = delete;

  // The peak since the watch began or since the last call, and a fresh stretch from now.
  long TakePeakKilobytes();

 private:
  void Sample();
  std::atomic<long> peak_{0};
  std::atomic<bool> stop_{false};
  std::chrono::milliseconds interval_;
  std::thread thread_;
};

}  // namespace engine
