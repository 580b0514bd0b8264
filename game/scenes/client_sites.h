#pragma once
// The four client sites the player travels to: yards far away from the warehouse (and from
// each other) so none is ever in view of another. Each site root "ClientSiteN" holds:
// - "PlayerSpawn": where the player arrives, on the ground, facing the client truck;
// - "ClientTruck": the site's truck with its behaviour (game/flow/truck_template.h);
// - "SpawnArea0".."SpawnAreaK": ground rectangles where the deal's trash is spread. Each has
//   the children "x1", "x2" (the x range), "z1", "z2" (the z range) and "height" (the drop
//   height), and a faint painted marking on the ground. The rectangles are axis-aligned in
//   the world and kept clear of props.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "game/flow/client_site.h"
#include "game/flow/truck_controller.h"

namespace game {

inline constexpr int kClientSiteCount = 4;

struct SpawnAreaRefs {
  engine::Ref<engine::SceneObject> area;
  engine::Vec2 halfExtents{0.f};  // metres along world X and Z
  engine::Ref<engine::SceneObject> x1, x2, z1, z2, height;
};

struct ClientSiteRefs {
  engine::Ref<engine::SceneObject> root;
  engine::Ref<engine::SceneObject> playerSpawn;
  engine::Ref<engine::SceneObject> truck;
  engine::Ref<engine::SceneObject> cab;
  engine::Ref<engine::SceneObject> doorLeft;
  engine::Ref<engine::SceneObject> doorRight;
  engine::Ref<engine::SceneObject> loadArea;
  engine::Vec3 loadAreaSize{0.f};  // full size of the load area box along the truck's axes
  engine::Ref<Quillmoor::TruckController> truckController;
  std::vector<SpawnAreaRefs> spawnAreas;
  SiteAtmosphere atmosphere;
};

struct ClientSites {
  std::array<ClientSiteRefs, kClientSiteCount> sites;
};

// World position of a site's root.
engine::Vec3 ClientSitePosition(int index);

// Builds all four sites into `s`, all active. Nothing culls by distance (about 330 mesh
// renderers per site), so keep only the visited site's root active.
ClientSites BuildClientSites(engine::Scene& s);

// Registers "SitePreview0".."SitePreview3": the sites under a sun, seen from one site's
// player spawn at eye height. For looking at the sites only; not part of the game flow.
void RegisterSitePreview(engine::SceneManager& scenes);

}  // namespace game
