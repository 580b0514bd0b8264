#pragma once
#include <string>

namespace sortyard {

// The directory the running executable is in ("." when the system does not say).
std::string ExecutableDirectory();

}  // namespace sortyard
