#pragma once
// Where a run asks the player to start ("--spawn"): the warehouse spawn point, a client
// site's player spawn, or one of a few fixed views of the hall (for looks and screenshots).
// The Gameplay builder reads the request once: the first Gameplay load uses it, later
// loads (Home, then Continue) start where the game puts the player.
#include <optional>
#include <string>
#include <string_view>

#include "game/data/warehouse_layout.h"
#include "game/scenes/client_sites.h"

namespace game {

struct SpawnRequest {
  enum class Kind { Warehouse, Site, View };
  Kind kind = Kind::Warehouse;
  int site = 0;      // Kind::Site: 0..kClientSiteCount-1
  std::string view;  // Kind::View: one of kSpawnViews

  bool operator==(const SpawnRequest&) const = default;
};

// The fixed views of the hall, each a named point in the warehouse ("View_" + name) whose
// place is in the hall's layout (warehouse.json).
inline constexpr const auto& kSpawnViews = kHallViews;

// "warehouse", "site:N" (N = 0..3) or "view:NAME". On a bad value returns nothing and sets
// `error` to one line naming the value and what is accepted.
std::optional<SpawnRequest> ParseSpawn(std::string_view text, std::string& error);

struct StartOptions {
  std::optional<SpawnRequest> spawn;
  // Set once the spawn request has been used (or refused with its warning).
  bool spawnConsumed = false;
  // Whether the player is asked about ads. The app asks in a player's run and in a scenario
  // about ads; other scripted runs and the tests are not asked, and so show no ad (unless an
  // earlier yes is in the store).
  bool askAdConsent = false;
};

// The run's start options, filled by the command line before the first scene loads.
StartOptions& GetStartOptions();

}  // namespace game
