#pragma once
// Draws the registered vector icons (engine/ui/icons.h) with ImGui draw-list primitives.
// `angle` rotates an icon about its centre (degrees, counter-clockwise on screen), which the
// off-screen arrows use.
#include <string_view>

#include <imgui.h>

namespace engine {

// Returns false for an unknown id (nothing drawn).
bool DrawIcon(ImDrawList* list, std::string_view id, ImVec2 min, ImVec2 max, ImU32 color, float angle = 0.f);

}  // namespace engine
