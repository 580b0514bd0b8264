#pragma once
// For tests and benchmarks that draw: makes sure an X display exists, starting a private
// Xvfb when DISPLAY is unset. The server is stopped when the process exits.
#include <string>

namespace engine {

class VirtualDisplay {
 public:
  // True when a display is (now) available; otherwise `why` says what is missing.
  static bool Ensure(std::string& why);
};

}  // namespace engine
