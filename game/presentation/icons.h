#pragma once
// Ids of the game's vector icons (money, energy, the materials, the truck, the guidance hand,
// menu glyphs). An Image whose sprite is one of these draws the icon, tinted by the image
// colour; "arrow" is the engine's own (engine::icons::kArrow).
#include <string_view>

namespace game::icons {

inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kEnergy = "energy";
inline constexpr std::string_view kPaper = "paper";
inline constexpr std::string_view kPlastic = "plastic";
inline constexpr std::string_view kMetal = "metal";
inline constexpr std::string_view kWood = "wood";
inline constexpr std::string_view kBales = "bales";
inline constexpr std::string_view kTruck = "truck";
inline constexpr std::string_view kHand = "hand";
inline constexpr std::string_view kTick = "tick";
inline constexpr std::string_view kGear = "gear";
inline constexpr std::string_view kPause = "pause";

}  // namespace game::icons

namespace game {

// Registers the painting of every icon above with the engine (once per process, at start).
void RegisterIcons();

}  // namespace game
