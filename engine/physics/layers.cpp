/*
 * Keeps one table of layer names and turns names into indices and bit masks. Lookups and renames
 * share that table, so a new name is seen by later lookups. Masks hold bit positions, not names,
 * so renaming a layer leaves existing masks unchanged.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {

std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Item";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    if (layer < 0) {
      Log::Warning("LayerMask.GetMask: unknown layer '" + std::string(n) + "'");
      continue;
    }
    // "Default" and "Water" give 1 | 16 = 17; the unsigned 1 keeps the shift to bit 31 well
    // defined.
    mask |= 1u << layer;
  }
  return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < kFirstUserLayer || layer >= kLayerCount) {
    Log::Warning("LayerMask: layer " + std::to_string(layer) + " is built in or out of range");
    return false;
  }
  // A layer may be given its current name again; an empty name finds nothing here, so it clears
  // the slot.
  const int existing = NameToLayer(name);
  if (existing >= 0 && existing != layer) {
    Log::Warning("LayerMask: name '" + std::string(name) + "' is already layer " + std::to_string(existing));
    return false;
  }
  Names()[static_cast<size_t>(layer)] = std::string(name);
  return true;
}

}  // namespace engine
