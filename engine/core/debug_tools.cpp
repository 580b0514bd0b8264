#include "engine/core/debug_tools.h"

namespace engine::debug {

namespace {
bool inspectorOpen = false;  // main thread only, like the inspector
}

bool InspectorOpen() { return inspectorOpen; }
void SetInspectorOpen(bool open) { inspectorOpen = open; }

bool ToolsEnabled() {
#ifndef NDEBUG
  return true;
#else
  return inspectorOpen;
#endif
}

}  // namespace engine::debug
