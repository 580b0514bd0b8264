/*
 * Reads the system's thread and process CPU clocks and converts them to milliseconds.
 */
#include "engine/core/cpu_clock.h"

#include <ctime>

namespace engine {
namespace {

double Read(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  // 2 s and 500000 ns give 2000.5.
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

}  // namespace

double ThreadCpuMilliseconds() {
  return Read(CLOCK_THREAD_CPUTIME_ID);
}

double ProcessCpuMilliseconds() {
  return Read(CLOCK_PROCESS_CPUTIME_ID);
}

}  // namespace engine
