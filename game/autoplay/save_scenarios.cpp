// Scenarios of what the warehouse keeps between runs:
// - "books-check": the game as the store left it (after a quit or a kill), a moment to settle,
//   then the books must balance;
// - "leave-material": three bags in the hall, one at the client site, one bale and two filled
//   baskets (set down as given), a moment for them to settle, then the ordinary quit;
// - "material-back": after "leave-material" on the same store: the three bags, the bale and
//   the baskets are back at their places and counts, and the bag left at the site is not;
// - "carry-bag-and-stay": one bag in the hall, picked up and carried; the run never ends (it
//   is killed), for "bag-back-check": the bag lies where it was taken from, once.
#include "game/autoplay/save_scenarios.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/chain.h"
#include "game/autoplay/ledger_check.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/site_scenarios.h"
#include "game/core/data_save_manager.h"
#include "game/flow/client_site.h"
#include "game/flow/game_manager.h"
#include "game/items/material.h"
#include "game/processing/baskets.h"
#include "game/processing/sorting_box.h"

namespace game::autoplay {

using engine::Vec3;
using Quillmoor::InventoryItemType;

namespace {

constexpr float kSamePlace = 0.05f;  // metres: a loaded object lies where it was saved

struct Left {
  InventoryItemType type;
  int units;
};
// The hall's three bags, as left; the bag at the site holds 10 paper.
constexpr Left kBags[] = {{InventoryItemType::Paper, 10}, {InventoryItemType::Metal, 10}, {InventoryItemType::Wood, 6}};
constexpr Left kBaskets[] = {{InventoryItemType::Paper, 7}, {InventoryItemType::Metal, 4}};

const DataSaveManager::Spawnable* SpawnableOf(SavableItemType type) {
  DataSaveManager* m = DataSaveManager::instance.Get();
  if (!m) return nullptr;
  for (const DataSaveManager::Spawnable& s : m->spawnables)
    if (s.type == type) return &s;
  return nullptr;
}

// The n-th spot of a row on the hall's floor, ahead of where the player starts.
Vec3 HallSpot(int n) {
  Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
  const engine::SceneObject* spawn = gm ? gm->WareHouseSpawnPoint.Get() : nullptr;
  if (!spawn) return Vec3(0.f, 0.5f, 0.f);
  const Vec3 f = spawn->node().Forward();
  const Vec3 ahead = glm::normalize(Vec3(f.x, 0.f, f.z));
  const Vec3 side(-ahead.z, 0.f, ahead.x);
  const Vec3 at = spawn->node().Position() + ahead * 3.f + side * (1.2f * static_cast<float>(n - 1));
  return Vec3(at.x, 0.5f, at.z);
}

engine::SceneObject* Spawn(SavableItemType type, const Vec3& at, InventoryItemType material, int units) {
  const DataSaveManager::Spawnable* s = SpawnableOf(type);
  if (!s || !s->tmpl) return nullptr;
  engine::SceneObject* o = engine::Instantiate(s->tmpl, at, engine::Quat(1.f, 0.f, 0.f, 0.f));
  SaveSpawnedObject* saved = o ? o->GetComponent<SaveSpawnedObject>() : nullptr;
  if (Quillmoor::Inventory* inv = saved ? saved->inventory.Get() : nullptr) {
    for (auto& e : inv->items) e.quantity = 0;
    inv->AddItem(material, units);
  }
  return o;
}

std::vector<SaveSpawnedObject*> Loose(engine::Scene& scene, SavableItemType type) {
  std::vector<SaveSpawnedObject*> out;
  for (engine::SceneObject* o : scene.Objects())
    if (SaveSpawnedObject* s = o->GetComponent<SaveSpawnedObject>(); s && s->type == type && !o->IsDestroying())
      out.push_back(s);
  return out;
}

int Units(const SaveSpawnedObject& o) { return o.inventory ? o.inventory->GetTotalQuantity() : 0; }

Quillmoor::Baskets* BasketOf(engine::Scene& scene, InventoryItemType t) {
  engine::SceneObject* o =
      scene.Find(std::string("Warehouse/SortingMachine/Basket_") + Quillmoor::Material(t).name + "/Drop");
  return o ? o->GetComponent<Quillmoor::Baskets>() : nullptr;
}

// A saved loose object as the store holds it.
struct SavedPlace {
  Vec3 position{0.f};
  int units = 0;
};

std::vector<SavedPlace> SavedPlaces(SavableItemType type) {
  engine::Settings& st = engine::Settings::Current();
  std::vector<SavedPlace> out;
  const int n = st.GetInt(DataSaveManager::TotalKey(type), 0);
  for (int i = 0; i < n; ++i) {
    const std::string p = std::string(ToString(type)) + std::to_string(i);
    SavedPlace s;
    s.position = {st.GetFloat(p + "positionX"), st.GetFloat(p + "positionY"), st.GetFloat(p + "positionZ")};
    for (const Quillmoor::MaterialInfo& m : Quillmoor::Materials()) s.units += st.GetInt(p + m.name, 0);
    out.push_back(s);
  }
  return out;
}

// What differs between the loose objects of `type` in the scene and `want` (each object
// matched to one saved place at the same spot with the same count); empty when nothing.
std::string Unmatched(engine::Scene& scene, SavableItemType type, std::vector<SavedPlace> want) {
  std::vector<SaveSpawnedObject*> have = Loose(scene, type);
  std::string off;
  if (have.size() != want.size())
    off += std::to_string(have.size()) + " " + ToString(type) + " in the scene, " + std::to_string(want.size()) +
           " saved; ";
  for (SaveSpawnedObject* o : have) {
    auto it = std::find_if(want.begin(), want.end(), [o](const SavedPlace& w) {
      return w.units == Units(*o) && glm::distance(w.position, o->node().Position()) < kSamePlace;
    });
    if (it == want.end())
      off += "'" + o->Owner().Name() + "' with " + std::to_string(Units(*o)) + " at " + Where(o->node().Position()) +
             " has no saved place; ";
    else
      want.erase(it);
  }
  return off;
}

void BooksCheck(Script& s, engine::Scene&) {
  s.Wait("settle", 1.f);
  AddLedgerCheck(s);
}

void LeaveMaterial(Script& s, engine::Scene& scene) {
  s.Wait("settle", 0.5f).Do("set the material down (as given)", [&scene] {
    for (int i = 0; i < 3; ++i) Spawn(SavableItemType::TrashBag, HallSpot(i), kBags[i].type, kBags[i].units);
    Spawn(SavableItemType::PressedPaper, HallSpot(3), InventoryItemType::PressedPaper, 1);
    Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
    Quillmoor::ClientSite* site = gm && !gm->clientSites.empty() ? gm->clientSites.front().Get() : nullptr;
    if (const engine::SceneObject* spot = site ? site->PlayerSpawnPosition.Get() : nullptr)
      Spawn(SavableItemType::TrashBag, spot->node().Position() + Vec3(2.f, 0.5f, 0.f), InventoryItemType::Paper, 10);
    for (const Left& b : kBaskets)
      if (Quillmoor::Baskets* basket = BasketOf(scene, b.type); basket && basket->myInventory) {
        basket->myInventory->AddItem(b.type, b.units);
        basket->CreateSortingBox();
      }
  });
  s.Wait("the bags settle", 2.f);
  s.WaitUntil(
      "three bags and a bale lie in the hall, one bag at the site",
      [&scene] {
        DataSaveManager* m = DataSaveManager::instance.Get();
        return m && Loose(scene, SavableItemType::TrashBag).size() == 4 &&
               m->FindAllSpawnableObjects(SavableItemType::TrashBag).size() == 3 &&
               m->FindAllSpawnableObjects(SavableItemType::PressedPaper).size() == 1;
      },
      1.f);
  s.Do("tell where it lies", [&scene] {
    for (SavableItemType t : {SavableItemType::TrashBag, SavableItemType::PressedPaper})
      for (SaveSpawnedObject* o : Loose(scene, t))
        engine::Log::Info(std::string("autoplay: left ") + ToString(t) + " with " + std::to_string(Units(*o)) + " at " +
                          Where(o->node().Position()));
  });
}

void MaterialBack(Script& s, engine::Scene& scene) {
  // Read before this run saves anything: the places the last run's quit wrote.
  auto bags = std::make_shared<std::vector<SavedPlace>>(SavedPlaces(SavableItemType::TrashBag));
  auto bales = std::make_shared<std::vector<SavedPlace>>(SavedPlaces(SavableItemType::PressedPaper));
  s.WaitUntil(
       "the three bags and the bale are back at their places and counts, the site's bag is not",
       [&scene, bags, bales] {
         std::vector<int> units;
         for (SaveSpawnedObject* o : Loose(scene, SavableItemType::TrashBag)) units.push_back(Units(*o));
         std::sort(units.begin(), units.end());
         return bags->size() == 3 && bales->size() == 1 && units == std::vector<int>{6, 10, 10} &&
                Unmatched(scene, SavableItemType::TrashBag, *bags).empty() &&
                Unmatched(scene, SavableItemType::PressedPaper, *bales).empty();
       },
       1.f,
       [&scene, bags, bales] {
         return Unmatched(scene, SavableItemType::TrashBag, *bags) +
                Unmatched(scene, SavableItemType::PressedPaper, *bales);
       })
      .WaitUntil(
          "the two baskets hold their counts, each with its box",
          [&scene] {
            for (const Left& b : kBaskets) {
              Quillmoor::Baskets* basket = BasketOf(scene, b.type);
              if (!basket || !basket->myInventory || basket->myInventory->GetTotalQuantity() != b.units ||
                  !basket->sortingBox)
                return false;
            }
            return true;
          },
          1.f,
          [&scene] {
            std::string out;
            for (const Left& b : kBaskets) {
              Quillmoor::Baskets* basket = BasketOf(scene, b.type);
              out += std::string(Quillmoor::Material(b.type).name) + " basket " +
                     (basket && basket->myInventory ? std::to_string(basket->myInventory->GetTotalQuantity()) : "?") +
                     (basket && basket->sortingBox ? " with its box; " : " without a box; ");
            }
            return out;
          });
}

void CarryBagAndStay(Script& s, engine::Scene& scene) {
  auto bag = std::make_shared<engine::Ref<engine::SceneObject>>();
  s.Wait("settle", 0.5f).Do("a bag in the hall (as given)", [bag] {
    *bag = Spawn(SavableItemType::TrashBag, HallSpot(1), InventoryItemType::Metal, 10);
  });
  s.Wait("it settles and is saved", 1.5f);
  s.Add("pick the bag up", 40.f, Chain([bag](Pilot&, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          engine::SceneObject* o = bag->Get();
          if (!o) return Round::Fail("no bag");
          Round r{"pick the bag up", {}, false, {}};
          engine::Ref<engine::SceneObject> ref = o;
          r.steps.push_back(MakeStep("walk to the bag", 30.f, WalkTo(Target::Of(*o), WalkOptions{1.3f})));
          r.steps.push_back(MakeStep("look at the bag", 4.f, LookAt(Target::Of(*o))));
          r.steps.push_back(AimedAt(ref, "the bag"));
          r.steps.push_back(MakeStep("press interact", 2.f, Press(kInteract)));
          r.steps.push_back(MakeStep("carrying the bag", 1.f, WaitUntil([ref](Pilot& pl) { return Carrying(pl, ref.Get()); })));
          return r;
        }));
  s.Wait("carry it a while", 1.5f);
  // Headless frames outrun the disk: what the game has written by now is synced before the kill.
  s.WaitUntil(
      "carried for a while",
      [] {
        engine::Settings::Current().WaitUntilDurable();
        return true;
      },
      1.f);
  (void)scene;
  s.WaitUntil("the game is ended from outside", [] { return false; }, 1e6f);
}

void BagBackCheck(Script& s, engine::Scene& scene) {
  auto bags = std::make_shared<std::vector<SavedPlace>>(SavedPlaces(SavableItemType::TrashBag));
  s.WaitUntil(
      "the carried bag lies where it was taken from, once",
      [&scene, bags] {
        return bags->size() == 1 && bags->front().units == 10 &&
               Unmatched(scene, SavableItemType::TrashBag, *bags).empty();
      },
      1.f, [&scene, bags] { return std::to_string(bags->size()) + " saved; " + Unmatched(scene, SavableItemType::TrashBag, *bags); });
}

}  // namespace

void RegisterSaveScenarios() {
  Register("books-check", BooksCheck);
  Register("leave-material", LeaveMaterial);
  Register("material-back", MaterialBack);
  Register("carry-bag-and-stay", CarryBagAndStay);
  Register("bag-back-check", BagBackCheck);
}

}  // namespace game::autoplay
