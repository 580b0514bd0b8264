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
// - AddRideHome: wait until the player is back in the warehouse with the bags in its truck;
// - AddFirstTrip: "first-trip" whole, from a new game to the bags in the opened warehouse truck.
// And the few moves and looks other scenarios carry bags with.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/autoplay/script.h"

namespace engine {
class SceneObject;
}
namespace Quillmoor {
class TrashBag;
class TruckDoor;
}

namespace game::autoplay {

void AddWarehouseDeparture(Script& s, bool refusedWithoutDeal, bool buyDealAsSetUp);
void AddArrival(Script& s, int site);
// `items`: how many the deal spread there (the time allowed grows with it).
void AddCleanSite(Script& s, int site, int items = 20);
// Its parts: `count` items picked (all that lie with count < 0), nearest first; every loose
// bag thrown into the client truck until it is full; the doors closed and the cab boarded.
void AddPickTrash(Script& s, const std::string& name, int count, float timeout);
void AddLoadBags(Script& s, int site, float timeout = 240.f);
void AddCloseAndBoard(Script& s, int site);
// `older`: bags that lay in the hall before the trip (left in the truck out of reach), not
// the trip's to bring home.
void AddRideHome(Script& s, std::shared_ptr<const std::vector<engine::Ref<engine::SceneObject>>> older = nullptr);
// Opens (or closes) those of the warehouse truck's rear doors that are not so already.
void AddWarehouseTruckDoors(Script& s, bool open);
void AddFirstTrip(Script& s);

// Bags made and lying in the world (not the invisible one under filling, not carried).
std::vector<Quillmoor::TrashBag*> LooseBags(Pilot& p);
bool Carrying(Pilot& p, const engine::SceneObject* o);
Step MakeStep(std::string name, float timeout, std::unique_ptr<Action> a);
// Aim at `o` until the aim ray is on it and the interact button offers it.
Step AimedAt(const engine::Ref<engine::SceneObject>& o, const std::string& what);

// Walk up to a fixed part (a door, a cab, a desk), look at it and wait until the aim ray is on
// it with the interact button offered; `stop` is how close to walk.
void AddUsePart(Script& s, const std::string& what, const std::string& path, float stop);
// The steps that walk behind `door` (`back` points away from the truck's rear), aim at it,
// use it and wait until it stands open (or closed).
std::vector<Step> OpenOrCloseDoor(Pilot& p, Quillmoor::TruckDoor& door, const engine::Vec3& back, bool open);
// Open the laptop, buy its first deal with a bargain, close the laptop again.
void AddBuyDealOnLaptop(Script& s);
// Open the laptop, buy the cheapest deal on offer that the cash pays for, with as much of a
// bargain as the energy pays for (none without energy), close the laptop again.
void AddBuyOfferedDeal(Script& s);

void RegisterSiteScenarios();

}  // namespace game::autoplay
