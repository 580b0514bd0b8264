#pragma once
// The pieces of a trip to a client site, for scenarios to put together (site_scenarios.cpp
// registers "clean-site", "first-trip", "ride-out", "ride-out-and-stay", "resume-check",
// "buy-and-stay" and "ride-out-bought" from them):
// - AddWarehouseDeparture: optionally use the warehouse cab with no deal ("Please buy a deal first"),
//   optionally take a deal as given (set-up standing in for the laptop), board the truck;
// - AddArrival: wait until the player stands at the site with its trash spread;
// - AddCleanSite: pick every item into bags, load the bags into the client truck through its
//   rear doors and board it, checking the cab's refusals on the way ("Make Trash Bag." while
//   a bag is being filled, "Pickup All Trash First" before loading, "Close doors First");
// - AddRideHome: wait until the player is back in the warehouse with the bags in its truck.
#include "game/autoplay/script.h"

namespace game::autoplay {

void AddWarehouseDeparture(Script& s, bool refusedWithoutDeal, bool buyDealAsSetUp);
void AddArrival(Script& s, int site);
void AddCleanSite(Script& s, int site);
void AddRideHome(Script& s);

void RegisterSiteScenarios();

}  // namespace game::autoplay
