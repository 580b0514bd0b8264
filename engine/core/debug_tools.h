#pragma once
// Whether the developer's tools are at hand: a debug build, or the inspector shown in a window
// run. Developer shortcuts check this so a release player never triggers them by accident.
namespace engine::debug {

bool InspectorOpen();
void SetInspectorOpen(bool open);
// A debug build, or the inspector open.
bool ToolsEnabled();

}  // namespace engine::debug
