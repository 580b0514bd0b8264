#pragma once
// The game's named sounds. The member names are also the synthesiser's clip names.
#include <optional>
#include <string_view>

enum class SoundName : int {
  None = 0,
  PlasticPick = 1,
  MetalPick = 2,
  PaperPick = 3,
  WoodPick = 4,
  TrashBagCreate = 5,
  PickupItem = 6,
  ThrowItem = 7,
  Truck = 8,
  TruckDoor = 9,
  ProductionSound = 10,
  SellingSound = 11,
  Ambience = 12,
  SortingMachineStart = 13,
  SortingMachineRunning = 14,
  CompleteObjective = 15,
  PanelSFX = 16,
  ButtonTap = 17,
  CompleteCleaning = 18,
  ShowObjective = 19,
  Income = 20,
  Expense = 21,
};

inline constexpr int kSoundNameCount = 22;

const char* ToString(SoundName name);
// Exact, case-sensitive member name; nullopt when the text names no member.
std::optional<SoundName> ParseSoundName(std::string_view text);
