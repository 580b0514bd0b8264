#pragma once
// Ids of the vector icons drawn in code (the drawing lives with the renderer). An Image
// whose sprite is one of these draws the icon, tinted by the image colour.
#include <string_view>

namespace engine::icons {

inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kEnergy = "energy";
inline constexpr std::string_view kPaper = "paper";
inline constexpr std::string_view kPlastic = "plastic";
inline constexpr std::string_view kMetal = "metal";
inline constexpr std::string_view kWood = "wood";
inline constexpr std::string_view kBales = "bales";
inline constexpr std::string_view kTruck = "truck";
inline constexpr std::string_view kArrow = "arrow";
inline constexpr std::string_view kHand = "hand";
inline constexpr std::string_view kTick = "tick";
inline constexpr std::string_view kGear = "gear";
inline constexpr std::string_view kPause = "pause";

inline constexpr std::string_view kAll[] = {kCoin,  kEnergy, kPaper, kPlastic, kMetal, kWood, kBales,
                                            kTruck, kArrow,  kHand,  kTick,    kGear,  kPause};

}  // namespace engine::icons
