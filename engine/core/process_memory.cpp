/*
 * Reads resident memory from /proc and keeps a running maximum, raised through one atomic by both
 * the sampling thread and the caller.
 */
#include "engine/core/process_memory.h"

#include <unistd.h>

#include <cstdio>

namespace engine {

long ResidentKilobytes() {
  // statm's second field: resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  const bool read = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
  std::fclose(f);
  // With 4096-byte pages, 300 resident pages give 300 * 4 = 1200.
  return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

ResidentPeakWatch::ResidentPeakWatch(std::chrono::milliseconds interval) : interval_(interval) {
  Sample();
  thread_ = std::thread([this] {
    while (!stop_) {
      std::this_thread::sleep_for(interval_);
      Sample();
    }
  });
}

ResidentPeakWatch::~ResidentPeakWatch() {
  stop_ = true;
  // The thread sees stop_ only after its current sleep, so this can wait about one interval.
  thread_.join();
}

void ResidentPeakWatch::Sample() {
  const long now = ResidentKilobytes();
  long seen = peak_.load();
  // A failed exchange reloads seen, so the loop ends once the stored peak is at least now.
  while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
  }
}

long ResidentPeakWatch::TakePeakKilobytes() {
  Sample();
  const long peak = peak_.exchange(0);
  Sample();  // the next stretch starts from what is held now
  return peak;
}

}  // namespace engine
