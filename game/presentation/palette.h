#pragma once
// The game's one palette: every colour a builder paints the hall, the yards, the machines and
// the UI with. A colour used in more than one place is named here once; a builder that wants
// a lighter or darker tone derives it with Shade.
#include <cstdint>

#include "engine/core/math.h"

namespace game::palette {

constexpr engine::Vec4 Hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xffu) / 255.f, static_cast<float>((rgb >> 8) & 0xffu) / 255.f,
          static_cast<float>(rgb & 0xffu) / 255.f, 1.f};
}
// The colour darkened (f < 1) or lightened (f > 1), alpha kept.
constexpr engine::Vec4 Shade(engine::Vec4 c, float f) {
  auto ch = [f](float v) { return v * f > 1.f ? 1.f : v * f; };
  return {ch(c.x), ch(c.y), ch(c.z), c.w};
}
constexpr engine::Vec4 WithAlpha(engine::Vec4 c, float alpha) {
  return {c.x, c.y, c.z, alpha};
}

// --- brand: the UI's slate, green, orange and red carry over to the machines ------------------
inline constexpr engine::Vec4 kSlate{0.169f, 0.204f, 0.251f, 1.f};  // #2B3440
inline constexpr engine::Vec4 kSlateLight{0.27f, 0.32f, 0.38f, 1.f};
inline constexpr engine::Vec4 kGreen{0.231f, 0.698f, 0.451f, 1.f};  // #3BB273
inline constexpr engine::Vec4 kOrange{0.949f, 0.62f, 0.22f, 1.f};   // #F29E38
inline constexpr engine::Vec4 kRed{0.878f, 0.31f, 0.373f, 1.f};     // #E04F5F
inline constexpr engine::Vec4 kYellow{0.96f, 0.76f, 0.16f, 1.f};    // hazard paint
inline constexpr engine::Vec4 kWhite{1.f, 1.f, 1.f, 1.f};

// --- UI -------------------------------------------------------------------------------------
inline constexpr engine::Vec4 kPanel = WithAlpha(kSlate, 0.9f);
inline constexpr engine::Vec4 kPanelSolid = kSlate;
inline constexpr engine::Vec4 kPanelEdge{0x3A / 255.f, 0x46 / 255.f, 0x56 / 255.f, 0.95f};
inline constexpr engine::Vec4 kBackdrop{0.11f, 0.13f, 0.16f, 1.f};  // behind full-screen UI
inline constexpr engine::Vec4 kWell{0.09f, 0.11f, 0.14f, 0.95f};    // recessed bars and slots
inline constexpr engine::Vec4 kText = kWhite;
inline constexpr engine::Vec4 kTextDim{0.74f, 0.78f, 0.83f, 1.f};
inline constexpr engine::Vec4 kSwitchOff{0.36f, 0.4f, 0.46f, 1.f};
inline constexpr engine::Vec4 kCoinGold{1.f, 0.83f, 0.25f, 1.f};
inline constexpr engine::Vec4 kRule{1.f, 1.f, 1.f, 0.12f};       // a thin separator line on a panel
inline constexpr engine::Vec4 kLabelShade{0.f, 0.f, 0.f, 0.55f};  // behind a small floating sign
inline constexpr engine::Vec4 kSuccess = kGreen;
inline constexpr engine::Vec4 kWarning = kOrange;
inline constexpr engine::Vec4 kError = kRed;

// --- the warehouse hall and its machines ----------------------------------------------------
inline constexpr engine::Vec4 kHallFloor{0.52f, 0.52f, 0.5f, 1.f};
inline constexpr engine::Vec4 kHallWall{0.82f, 0.8f, 0.75f, 1.f};
inline constexpr engine::Vec4 kHallFog{0.2f, 0.23f, 0.27f, 1.f};  // also the sky behind the menu
inline constexpr engine::Vec4 kMachineSteel{0.62f, 0.65f, 0.7f, 1.f};
inline constexpr engine::Vec4 kCharcoal{0.14f, 0.15f, 0.17f, 1.f};
inline constexpr engine::Vec4 kGraphite{0.16f, 0.17f, 0.19f, 1.f};
inline constexpr engine::Vec4 kRubber{0.1f, 0.1f, 0.11f, 1.f};
inline constexpr engine::Vec4 kTruss{0.4f, 0.52f, 0.7f, 1.f};
inline constexpr engine::Vec4 kStripLight{1.f, 0.98f, 0.9f, 1.f};
inline constexpr engine::Vec4 kScreenGlow{0.45f, 0.8f, 0.95f, 1.f};
inline constexpr engine::Vec4 kWoodLight{0.72f, 0.55f, 0.36f, 1.f};
inline constexpr engine::Vec4 kLinen{0.93f, 0.93f, 0.9f, 1.f};
inline constexpr engine::Vec4 kSteelBlue{0.2f, 0.36f, 0.6f, 1.f};
inline constexpr engine::Vec4 kBeamOrange{0.95f, 0.55f, 0.16f, 1.f};
inline constexpr engine::Vec4 kPalletWood{0.7f, 0.55f, 0.36f, 1.f};

// --- the client yards: one muted industrial set so the yards read as one world --------------
inline constexpr engine::Vec4 kAsphalt = Hex(0x4A4F55);
inline constexpr engine::Vec4 kConcrete = Hex(0xA7A9A4);
inline constexpr engine::Vec4 kRust = Hex(0xA0522D);
inline constexpr engine::Vec4 kCabYellow = Hex(0xE0A030);
inline constexpr engine::Vec4 kCabBlue = Hex(0x3C78B4);
inline constexpr engine::Vec4 kCabRed = Hex(0xB8483E);
inline constexpr engine::Vec4 kGrass = Hex(0x6E8B3D);
inline constexpr engine::Vec4 kGravel = Hex(0x7D776C);
inline constexpr engine::Vec4 kDirt = Hex(0x7E6D57);
inline constexpr engine::Vec4 kGrime = Hex(0x5B544A);
inline constexpr engine::Vec4 kSteel = Hex(0x6F767D);
inline constexpr engine::Vec4 kLightSteel = Hex(0x9AA1A7);
inline constexpr engine::Vec4 kDarkSteel = Hex(0x34383D);
inline constexpr engine::Vec4 kTyre = Hex(0x1E1F21);
inline constexpr engine::Vec4 kGlass = Hex(0x2B3A48);
inline constexpr engine::Vec4 kWood = Hex(0x9A7650);
inline constexpr engine::Vec4 kPlank = Hex(0xB89466);
inline constexpr engine::Vec4 kBark = Hex(0x5C4431);
inline constexpr engine::Vec4 kFoliage = Hex(0x58773A);
inline constexpr engine::Vec4 kFoliageDark = Hex(0x3F5E33);
inline constexpr engine::Vec4 kBrick = Hex(0x8E5A48);
inline constexpr engine::Vec4 kPaintYellow = Hex(0xD9B44A);
inline constexpr engine::Vec4 kPaintWhite = Hex(0xD8D6CE);
inline constexpr engine::Vec4 kSafetyOrange = Hex(0xD9702B);
inline constexpr engine::Vec4 kDrumBlue = Hex(0x3F6C9A);
inline constexpr engine::Vec4 kDumpsterGreen = Hex(0x4E6B4A);
inline constexpr engine::Vec4 kLampGlow = Hex(0xF4E3A6);
// The hired worker: skin, work overalls, hi-vis vest and boots.
inline constexpr engine::Vec4 kSkin = Hex(0xC99A78);
inline constexpr engine::Vec4 kOveralls = Hex(0x2F4A6B);
inline constexpr engine::Vec4 kHiVis = Hex(0xE8D23A);
inline constexpr engine::Vec4 kBoots = Hex(0x2A2622);

}  // namespace game::palette
