#pragma once
// The objects and HUD controls the scenarios find and press, by the path the game gives them
// (one spelling for every scenario file).

namespace game::autoplay {

inline constexpr const char* kInteract = "HUD/InteractButton";
inline constexpr const char* kThrow = "HUD/ThrowButton";
inline constexpr const char* kBargain = "HUD/BargainPanel";
inline constexpr const char* kLaptop = "Laptop";
inline constexpr const char* kLaptopWindow = "LaptopScreen/Desktop/Window/";
inline constexpr const char* kShredder = "Warehouse/Shredder_Paper";
inline constexpr const char* kWarehouseCab = "Warehouse/WarehouseTruck/Cab";

}  // namespace game::autoplay
