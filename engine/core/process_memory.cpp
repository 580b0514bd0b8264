#include "engine/core/process_memory.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// A "Name:   N kB" line of /proc/self/status. Both figures come from there, so the peak is
// never below the resident figure read beside it.
long StatusKilobytes(const char* name) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  const size_t n = std::strlen(name);
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
      std::sscanf(line + n + 1, "%ld", &kb);
      break;
    }
  }
  std::fclose(f);
  return kb;
}

}  // namespace

long ResidentKilobytes() {
  return StatusKilobytes("VmRSS");
}

long PeakResidentKilobytes() {
  return StatusKilobytes("VmHWM");
}

}  // namespace engine
