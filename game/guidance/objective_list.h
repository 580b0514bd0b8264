#pragma once
// ObjectiveList: a data asset listing objective texts in order (for designers' reference;
// every caller of the banner passes its own text).
#include <string>
#include <vector>

struct ObjectiveList {
  std::vector<std::string> objectives;
};
