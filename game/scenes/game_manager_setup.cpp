/*
 * Creates the game manager, gives it references to the hall, the player, the HUD and the client
 * sites, and connects the events between them. The HUD's buttons, clock and sleep transition call
 * into the manager, while the manager's onSiteShown tells the scenery which place is now visible.
 * Build order matters for the full-screen covers: the travel fade is placed by the sleep screen's
 * position, and the sleep warning by the travel fade's. Machine unlocks are joined in a separate
 * step, because they need the laptop shop's buttons.
 */
#include "game/scenes/game_manager_setup.h"

#include <utility>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/light.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/data/tuning.h"
#include "game/flow/bed_interaction.h"
#include "game/flow/client_site.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/game_manager.h"
#include "game/flow/screen_transition.h"
#include "game/flow/ui_manager.h"
#include "game/player/interaction_ui_controller.h"
#include "game/player/player_interaction_controller.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/ui_style.h"
#include "game/scenes/warehouse_scene.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// "HUD/TravelFade": the black cover of the travel sequences, under the sleep transition.
engine::Image* BuildTravelFade(engine::Scene& s, const HudRefs& hud) {
  SceneObject* fade = ui::Fill(s, "TravelFade", hud.root);
  engine::Image* black = ui::AddImage(fade, {0.f, 0.f, 0.f, 0.f});
  black->raycastTarget = false;
  // Taking the sleep screen's own index puts the fade just beneath it: with the sleep screen at 5,
  // the fade moves to 5 and the sleep screen to 6. Without a sleep screen the fade stays where it
  // was created.
  if (SceneObject* sleep = hud.transitionScreen) fade->node().SetSiblingIndex(sleep->node().SiblingIndex());
  return black;
}

// "HUD/SleepWarning": a hidden banner under the clock, shown at night.
SceneObject* BuildSleepWarning(engine::Scene& s, const HudRefs& hud, SceneObject* travelFade) {
  SceneObject* banner = ui::MakePanel(s, "SleepWarning", hud.root, {0.5f, 1.f}, {0.f, ui::kCentreBandTop}, {820.f, 76.f});
  banner->GetComponent<engine::Image>()->raycastTarget = false;
  ui::MakeText(s, "Text", banner, {0.5f, 0.5f}, {0.f, 0.f}, {790.f, 64.f},
               "<color=#F29E38><b>It's night.</b></color> Sleep in the bed to start a new day.",
               ui::kBodySize, engine::TextAnchor::MiddleCenter, ui::kText);
  // Under the travel fade and the sleep transition, so both cover it.
  if (travelFade) banner->node().SetSiblingIndex(travelFade->node().SiblingIndex());
  banner->SetActive(false);
  return banner;
}

}  // namespace

Quillmoor::GameManager* BuildGameManager(engine::Scene& s, const WarehouseRefs& hall, ClientSites& sites,
                                         engine::FirstPersonController* player, const HudRefs& hud,
                                         UIManager* registry) {
  // Parts of the HUD, the player and the registry may be null. Each use below is guarded or passes
  // the null on, so a scene with less in it still gets a manager, only without the matching hooks.
  SceneObject* o = s.CreateObject("GameManager");
  auto* gm = o->AddComponent<Quillmoor::GameManager>();
  gm->player = player;
  if (player) gm->playerController = player->GetComponent<Quillmoor::PlayerInteractionController>();
  gm->WareHouseSpawnPoint = hall.spawnPoint;
  gm->ResetWarHouseSpawnPoint = hall.restCorner.resetSpawnPoint;
  gm->wareHouseTruckContainer = hall.truck.container;
  gm->warehouseTruck = hall.truck.controller;
  // Both fields refer to the same controller, so this must follow the assignment above. The
  // container object itself is in wareHouseTruckContainer.
  gm->warehouseTruckContainer = gm->warehouseTruck;
  gm->progressPanel = hud.progressPanel;
  gm->OverallFillBG = hud.overallFillBG;
  engine::Image* travelFade = hud.root ? BuildTravelFade(s, hud) : nullptr;
  gm->transitionImage = travelFade;
  const TuningValues& tuning = ShippedTuning();
  gm->transitionDuration = tuning.travelTransitionSeconds;
  gm->detectEnergyCost = tuning.detectEnergyCost;
  gm->truckStart = AddSource(s, "TruckStart", "Truck", false, false, o);
  // The camera of the departure shot, switched on only while a truck pulls away.
  SceneObject* departure = s.CreateObject("DepartureCamera", o);
  auto* departureCamera = departure->AddComponent<engine::Camera>();
  departureCamera->fieldOfView = 55.f;
  departure->SetActive(false);
  gm->departureCamera = departureCamera;
  gm->interactionUI = hud.interaction;
  gm->crosshair = hud.crosshair;

  auto* scenery = o->AddComponent<SiteScenery>();
  scenery->player = player;
  scenery->hallLook = CaptureLook(s, player);
  // A site whose root is gone is skipped, not kept as a null entry, so positions in clientSites
  // can shift: if the second site is missing, the third ends up at index 1.
  for (ClientSiteRefs& refs : sites.sites) {
    SceneObject* root = refs.root.Get();
    if (!root) continue;
    auto* site = root->AddComponent<Quillmoor::ClientSite>();
    site->truckController = refs.truckController;
    site->PlayerSpawnPosition = refs.playerSpawn;
    // Only areas that still exist and carry a SpawnArea are added, so a site can end up with fewer
    // areas than its refs list, or none.
    for (const SpawnAreaRefs& a : refs.spawnAreas)
      if (SceneObject* area = a.area.Get())
        if (auto* spawn = area->GetComponent<SpawnArea>()) site->areas.push_back(spawn);
    gm->clientSites.push_back(site);
    // The look is stored with the same ClientSite pointer that the manager holds, which lets the
    // scenery match the site passed to OnSiteShown.
    scenery->siteLooks.emplace_back(site, SiteLook(s, refs.atmosphere, player));
  }
  // The raw scenery pointer is captured here; the scenery sits on the same object as the manager
  // that owns the event, so the two share a lifetime.
  gm->onSiteShown.AddListener(scenery,
                              [scenery](Quillmoor::ClientSite* site) { scenery->OnSiteShown(site); });

  gm->bedCollider = hall.restCorner.sleepVolume;
  if (!gm->bedCollider) engine::Log::Warning("the warehouse has no Bed; sleeping is not possible");
  // Must come after the travel fade is built, since the banner takes its place in the drawing
  // order from it. Without a HUD root there is no banner, and the registry receives null.
  SceneObject* warning =
      hud.root ? BuildSleepWarning(s, hud, travelFade ? &travelFade->Owner() : nullptr) : nullptr;
  if (registry) registry->SleepWarning = warning;

  if (engine::Button* b = hud.rewardedCash) b->onClick.AddListener(gm, [gm] { gm->RewardedCash(); });
  if (engine::Button* b = hud.rewardedEnergy) b->onClick.AddListener(gm, [gm] { gm->RewardedEnergy(); });
  if (DayNightCycle* cycle = hud.clock)
    cycle->onDayOrNight.AddListener(gm, [gm](bool isNight) { gm->DayOrNight(isNight); });
  if (ScreenTransition* transition = hud.transition) {
    transition->onResetPlayer.AddListener(gm, [gm] { gm->ResetPlayerInWareHouse(); });
    // Only raises the flag; nothing in this setup lowers it again.
    transition->onTransitionScreenActive.AddListener(gm, [gm] { gm->transitionScreenActive = true; });
  }
  return gm;
}

void ConnectMachineUnlocks(Quillmoor::GameManager& gm, const LaptopShop& shop) {
  // Machines without a button in the shop are passed over. Entries are appended without clearing
  // the list or checking for duplicates, so a second call would list each machine twice.
  for (const MachineUnlock& m : ShippedTuning().machineUnlocks) {
    const auto it = shop.machineUnlockButtons.find(m.machine);
    if (it != shop.machineUnlockButtons.end() && it->second)
      gm.machineEconomy.push_back({m.totalDealsToUnlock, it->second});
  }
}

}  // namespace game
