#pragma once
// The 32 object layers and their names. Layers 0-7 are built in ("Default", "TransparentFX",
// "Ignore Raycast", "Water", "UI", "Item"); the rest can be named by the game at startup.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kFirstUserLayer = 9;
  static constexpr uint32_t kEverything = 0xffffffffu;
  static constexpr uint32_t kNothing = 0u;
  // Raycasts skip "Ignore Raycast" unless asked for it.
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

  // -1 for unknown names.
  static int NameToLayer(std::string_view name);
  // "" for unnamed or out-of-range layers.
  static std::string LayerToName(int layer);
  // Unknown names are skipped with a warning.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Names a free layer (9-31). Built-in layers and names already in use are refused.
  static bool SetLayerName(int layer, std::string_view name);
  static bool Contains(uint32_t mask, int layer) {
    return layer >= 0 && layer < kLayerCount && (mask & (1u << layer)) != 0;
  }
};

}  // namespace engine
