/*
 * Assembles the sorting machine out of primitive meshes, colliders and gameplay components, and
 * hands back pointers to the parts that other code connects to. BuildSortingMachine makes the
 * hopper, the belt and the baskets first, then the machine component that refers to them. For each
 * basket it calls BuildBasket for the visible body and AttachBasket for the drop volume and the
 * hints. AttachBasket also stores a SortingBoxTemplate, whose box is built later, when the
 * template runs. The machine and the catcher at the belt's end share one stock inventory, so an
 * item that rides past the baskets can go round again. Positions are local to the parent object,
 * and many depend on each other by number, so a changed size usually has to be followed through
 * several parts.
 */
#include "game/processing/sorting_machine_template.h"

#include <algorithm>
#include <vector>

#include "engine/core/template.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "game/flow/area_detector.h"
#include "game/items/inventory.h"
#include "game/items/material.h"
#include "game/player/interactable_item_description.h"
#include "game/processing/shredder_kind.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "game/presentation/warehouse_props.h"
#include "game/processing/baskets.h"
#include "game/processing/conveyer_belt.h"
#include "game/processing/item_wasted.h"
#include "game/processing/sorting_box.h"
#include "game/processing/sorting_camera.h"
#include "game/processing/sorting_machine.h"
#include "game/processing/sorting_machine_keys.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec4;
using kit::Darker;
using kit::Label;
using kit::Prop;
using kit::Solid;
using namespace palette;
namespace meshes = engine::meshes;

namespace {

// Shared by the basket's walls, its drop volume, its box point and the camera framing, so these
// stay in step when a size changes.
constexpr float kBasketW = 1.3f, kBasketD = 0.95f, kBasketH = 0.8f;
constexpr float kBoxSpawnGap = 0.45f;  // from a basket's front to its box's centre
constexpr float kSortingFieldOfView = 50.f;

// Gives each item an entry with quantity 0, in the order of `items`, so the inventory knows its
// materials before anything arrives. A null item would get an entry too.
Quillmoor::Inventory* AddInventory(SceneObject* o, const std::vector<const Quillmoor::InventoryItem*>& items,
                                   int capacity) {
  auto* inv = o->AddComponent<Quillmoor::Inventory>();
  for (const Quillmoor::InventoryItem* item : items) inv->items.push_back({item, 0});
  inv->maxQuantity = capacity;
  return inv;
}

// The box that waits at a basket: a carton with two lid flaps, carried like a bag.
engine::Template SortingBoxTemplate(const Quillmoor::InventoryItem* item, int capacity, float openSeconds) {
  // The build function runs after this call has returned, so it captures its values by copy.
  // `item` is copied as a pointer only: the catalog entry behind it must live as long as the
  // template is in use.
  engine::Template t;
  t.name = "SortingBox";
  t.build = [item, capacity, openSeconds](engine::Scene& s, engine::Node* parent) {
    // The box's origin is the middle of its underside: the body's centre sits at h * 0.5 = 0.2, so
    // a box placed at floor height stands on the floor. The band is 0.01 larger than the body,
    // which lifts its faces 0.005 clear of the cardboard and keeps the surfaces from flickering.
    const float w = 0.6f, d = 0.45f, h = 0.4f;
    SceneObject* box = Prop(s, "SortingBox", nullptr,
                            {{"Body", meshes::Box({w, h, d}), props::kCardboard, {0.f, h * 0.5f, 0.f}},
                             {"Band",
                              meshes::Box({w + 0.01f, 0.06f, d + 0.01f}),
                              Darker(props::kCardboard),
                              {0.f, h * 0.7f, 0.f}}});
    if (parent) box->node().SetParent(parent, false);
    box->SetLayer(engine::LayerMask::NameToLayer("Item"));
    // A flap's node is its hinge. The plate is d * 0.5 = 0.225 deep and pushed out by d * 0.25 =
    // 0.1125, so one edge lies on the node's origin and turning the node swings the flap around
    // that edge.
    auto flap = [&](const char* name, float z) {
      SceneObject* cap =
          Prop(s, name, box,
               {{"Flap", meshes::Box({w, 0.02f, d * 0.5f}), props::kCardboard, {0.f, 0.f, d * 0.25f}}},
               {{0.f, h, z}});
      cap->node().SetEulerAngles(Quillmoor::SortingBox::kCapClosed);
      return cap;
    };
    SceneObject* capA = flap("CapA", -d * 0.5f);
    SceneObject* capB = flap("CapB", d * 0.5f);
    auto* body = box->AddComponent<engine::Rigidbody>();
    body->SetMass(2.f);
    body->SetIsKinematic(true);  // waits at its basket until carried
    auto* collider = box->AddComponent<engine::BoxCollider>();
    // Covers the carton's body without the flaps, so opening the lid does not change the box's
    // collision shape.
    collider->SetSize({w, h, d});
    collider->SetCenter({0.f, h * 0.5f, 0.f});
    auto* outline = box->AddComponent<engine::Outline>();
    outline->SetEnabled(false);
    auto* description = box->AddComponent<InteractableItemDescription>();
    description->itemName = "Sorting box";
    description->itemType = Quillmoor::ItemsType::SortingBox;
    auto* sortingBox = box->AddComponent<Quillmoor::SortingBox>();
    sortingBox->outline = outline;
    // AttachBasket passes the same capacity here as to the basket's own inventory, so one box can
    // hold a full basket.
    sortingBox->myInventory = AddInventory(box, {item}, capacity);
    // Carried, the box makes the intake of its material's shredder usable, and only that one.
    if (item) sortingBox->interactionTypeAfterPickup = Quillmoor::ShredderOf(item->InventoryItemType).interaction;
    sortingBox->CapA = capA;
    sortingBox->CapB = capB;
    sortingBox->openDuration = openSeconds;
    return box;
  };
  return t;
}

// Makes the visible basket, with its origin on the floor at the middle and its front towards +z.
// For collision it is one closed block, so items cannot fall inside; the volume AttachBasket puts
// over the mouth is what they reach.
SceneObject* BuildBasket(engine::Scene& s, SceneObject* machine, const Placement& at,
                         const BasketLook& look) {
  const Vec4 c = look.color;
  const float bw = kBasketW, bd = kBasketD, bh = kBasketH, wall = 0.06f;
  // The rim and the tag go on the +z wall, which faces the player. That wall's outer face is at
  // 0.475 + 0.03 = 0.505, and the tag, 0.01 thick and centred at 0.51, begins exactly there.
  std::vector<PropPart> basket = {
      {"Bottom", meshes::Box({bw, wall, bd}), Darker(c), {0.f, 0.05f, 0.f}},
      {"WallN", meshes::Box({bw, bh, wall}), c, {0.f, bh * 0.5f, -bd * 0.5f}},
      {"WallS", meshes::Box({bw, bh, wall}), c, {0.f, bh * 0.5f, bd * 0.5f}},
      {"WallW", meshes::Box({wall, bh, bd}), c, {-bw * 0.5f, bh * 0.5f, 0.f}},
      {"WallE", meshes::Box({wall, bh, bd}), c, {bw * 0.5f, bh * 0.5f, 0.f}},
      {"Rim", meshes::Box({bw + 0.06f, 0.05f, 0.08f}), kCharcoal, {0.f, bh, bd * 0.5f}},
      {"Tag", meshes::Box({0.5f, 0.22f, 0.01f}), kLinen, {0.f, bh * 0.55f, bd * 0.5f + 0.035f}},
  };
  SceneObject* b = Prop(s, "Basket_" + look.material, machine, basket, at);
  Solid(s, b, {0.f, bh * 0.5f, 0.f}, {bw, bh, bd});
  kit::LabelOnTop(b, kit::Upper(look.material), Darker(c, 0.7f, 0.92f), 22.f, 18.f, 0.25f);
  return b;
}

// The basket's drop volume over its mouth (the basket itself is one solid block), its box
// point in front of it and the outline the drag hint lights.
Quillmoor::Baskets* AttachBasket(engine::Scene& s, SceneObject* b, int id, const BasketLook& look,
                                 const ItemCatalog& items, const SortingTuning& tuning) {
  // `look.material` should be a name that MaterialNamed knows. An unknown one makes this a paper
  // basket, whatever its label says.
  const Quillmoor::MaterialInfo* m = Quillmoor::MaterialNamed(look.material);
  const Quillmoor::InventoryItemType type = m ? m->type : Quillmoor::InventoryItemType::Paper;
  SceneObject* drop = s.CreateObject("Drop", b);
  // One entry per basket, so the four share an id and their keys still differ by material.
  drop->SetStableId(Quillmoor::SortingMachine::kBasketSaveId);
  // The volume reaches from 0.95 - 0.25 = 0.7 to 1.2 while the basket's block ends at 0.8. The
  // overlap of 0.1 means that an item lying on top of the block is inside the volume as well.
  drop->node().SetLocalPosition({0.f, kBasketH + 0.15f, 0.f});
  auto* volume = drop->AddComponent<engine::BoxCollider>();
  volume->SetSize({kBasketW, 0.5f, kBasketD});
  // A trigger lets items pass into it; a solid volume would hold them up above the basket.
  volume->SetIsTrigger(true);
  auto* basket = drop->AddComponent<Quillmoor::Baskets>();
  basket->basketId = id;
  basket->myType = type;
  basket->myInventory = AddInventory(drop, {&items.Get(type)}, tuning.basketCapacity);
  SceneObject* spawn = s.CreateObject("BoxSpawn", b);
  // The point is 0.475 + 0.45 = 0.925 in front of the basket's centre. A box is 0.45 deep, so its
  // back is at 0.7 and stays 0.225 clear of the basket's block. The height is 0 because a box's
  // origin is its underside.
  spawn->node().SetLocalPosition({0.f, 0.f, kBasketD * 0.5f + kBoxSpawnGap});
  basket->sortingBoxSpawnPoint = spawn;
  basket->sortingBoxPrefab =
      SortingBoxTemplate(&items.Get(type), tuning.basketCapacity, tuning.boxOpenSeconds);
  // The outline belongs on the basket, which has the visible parts; the drop object has no mesh to
  // outline.
  auto* outline = b->AddComponent<engine::Outline>();
  outline->SetEnabled(false);
  basket->outline = outline;
  // The hint arrow over the basket's mouth, pointing down into it.
  SceneObject* arrow = Prop(s, "Arrow", b,
                            {{"Shaft", meshes::Box({0.12f, 0.35f, 0.12f}), kYellow, {0.f, 0.3f, 0.f}},
                             {"Head", meshes::Cone(0.2f, 0.25f, 16), kYellow, {0.f, 0.f, 0.f}, {180.f, 0.f, 0.f}}},
                            {{0.f, kBasketH + 0.9f, 0.f}});
  arrow->SetActive(false);
  basket->arrow = arrow;
  return basket;
}

}  // namespace

// `baskets` and `looks` are paired by index, and the same index becomes the basket's id and its
// place in the returned arrays. The keys' `player` and `exitButton` and the machine's `_camera`
// are not set here and are left to the caller; SortingMachineKeys::Start checks for `player`.
SortingMachineRefs BuildSortingMachine(engine::Scene& s, SceneObject* parent, const Placement& at,
                                       const std::array<Placement, kSortingBasketCount>& baskets,
                                       const std::array<BasketLook, kSortingBasketCount>& looks,
                                       const ItemCatalog& items, const SortingTuning& tuning) {
  SortingMachineRefs refs;
  // Bags go into the hopper on the left; the belt runs to +x along the baskets, which stand
  // on the player's side (+z).
  SceneObject* m = refs.root = kit::Group(s, "SortingMachine", parent, at);
  // In the machine's space the belt runs from 0.9 - 3.5 = -2.6 to 4.4. The hopper's block ends at
  // -3.6 + 1.25 = -2.35, so the belt starts 0.25 inside it and seems to come out of the hopper.
  const float beltY = 0.95f, beltL = 7.f, beltX = 0.9f;
  std::vector<PropPart> hopper = {
      {"Body", meshes::RoundedBox({2.2f, 1.5f, 2.f}, 0.06f), kSlate, {0.f, 0.75f, 0.f}},
      {"Band", meshes::Box({2.24f, 0.22f, 2.04f}), kGreen, {0.f, 1.2f, 0.f}},
      {"Collar", meshes::Box({2.3f, 0.3f, 2.1f}), kSlateLight, {0.f, 1.65f, 0.f}},
      {"Mouth", meshes::Box({1.9f, 0.05f, 1.7f}), kCharcoal, {0.f, 1.81f, 0.f}},
  };
  // The funnel: four plates leaning outwards over the collar.
  hopper.push_back(
      {"FunnelN", meshes::Box({2.9f, 0.9f, 0.08f}), kSlateLight, {0.f, 2.2f, -1.2f}, {-28.f, 0.f, 0.f}});
  hopper.push_back(
      {"FunnelS", meshes::Box({2.9f, 0.9f, 0.08f}), kSlateLight, {0.f, 2.2f, 1.2f}, {28.f, 0.f, 0.f}});
  // These two plates face along x, so they lean by turning around z instead of x. Opposite plates
  // need opposite signs to lean away from each other.
  hopper.push_back(
      {"FunnelW", meshes::Box({0.08f, 0.9f, 2.7f}), kSlateLight, {-1.3f, 2.2f, 0.f}, {0.f, 0.f, 28.f}});
  hopper.push_back(
      {"FunnelE", meshes::Box({0.08f, 0.9f, 2.7f}), kSlateLight, {1.3f, 2.2f, 0.f}, {0.f, 0.f, -28.f}});
  // Sits on the front plate's upper edge: half of its 0.9 height at 28 degrees gives about 2.2 +
  // 0.40 = 2.60 up and 1.2 + 0.21 = 1.41 out. Changing the funnel's tilt or height means moving
  // the lip.
  hopper.push_back({"Lip", meshes::Box({3.f, 0.1f, 0.12f}), kOrange, {0.f, 2.62f, 1.42f}});
  SceneObject* hop = refs.hopper = Prop(s, "Hopper", m, hopper, {{-3.6f, 0.f, 0.f}});
  // The block ends at a height of 2.4, where the intake plate's underside lies.
  Solid(s, hop, {0.f, 1.2f, 0.f}, {2.5f, 2.4f, 2.3f});
  // The start key on the hopper's front.
  refs.startKey =
      Prop(s, "StartKey", hop,
           {{"Plate", meshes::Box({0.42f, 0.42f, 0.05f}), kCharcoal, {0.f, 0.f, 0.f}},
            {"Key", meshes::Cylinder(0.08f, 0.08f, 16), kGreen, {0.f, 0.f, 0.04f}, {90.f, 0.f, 0.f}}},
           {{0.6f, 0.95f, 1.03f}});
  {
    // Standing out of the hopper's solid block, or the aim ray would stop at the block's face.
    auto* collider = refs.startKey->AddComponent<engine::BoxCollider>();
    collider->SetSize({0.42f, 0.42f, 0.2f});
    // In the hopper's space the collider is centred at 1.03 + 0.12 = 1.15, exactly on the front
    // face of the solid block, so half of its 0.2 depth sticks out for the aim ray to hit.
    collider->SetCenter({0.f, 0.f, 0.12f});
    auto* outline = refs.startKey->AddComponent<engine::Outline>();
    outline->SetEnabled(false);
    auto* description = refs.startKey->AddComponent<InteractableItemDescription>();
    description->itemName = "Start key";
    // The machine and the sorting camera do not exist yet, so the key's references to them are
    // filled in further down.
    refs.keys = refs.startKey->AddComponent<Quillmoor::SortingMachineKeys>();
    refs.keys->outline = outline;
  }

  // The back rail's top is at 1.09 and the front one's at 1.0, which leaves the side towards the
  // baskets low. The rails are meshes without colliders and do not hold items back.
  std::vector<PropPart> belt = {
      {"Frame", meshes::Box({beltL, 0.22f, 1.15f}), kSlate, {0.f, beltY - 0.14f, 0.f}},
      {"Surface", meshes::Box({beltL - 0.1f, 0.04f, 0.95f}), kRubber, {0.f, beltY, 0.f}},
      {"RailN", meshes::Box({beltL, 0.16f, 0.06f}), kOrange, {0.f, beltY + 0.06f, -0.55f}},
      {"RailS", meshes::Box({beltL, 0.06f, 0.06f}), kMachineSteel, {0.f, beltY + 0.02f, 0.55f}},
  };
  // A roller at each end, turned by 90 degrees so that its axis lies across the belt.
  for (float x : {-beltL * 0.5f, beltL * 0.5f})
    belt.push_back({"Roller",
                    meshes::Cylinder(0.14f, 1.1f, 16),
                    kMachineSteel,
                    {x, beltY - 0.05f, 0.f},
                    {90.f, 0.f, 0.f}});
  // With a length of 7 the pairs stand at x = -3.1, -1.5, 0.1, 1.7 and 3.3. Each leg ends at 0.75,
  // which is 0.05 inside the frame, so no gap shows.
  for (float x = -beltL * 0.5f + 0.4f; x < beltL * 0.5f; x += 1.6f)
    for (float z : {-0.45f, 0.45f})
      belt.push_back(
          {"Leg", meshes::Box({0.08f, beltY - 0.2f, 0.08f}), kSlate, {x, (beltY - 0.2f) * 0.5f, z}});
  SceneObject* b = refs.belt = Prop(s, "Belt", m, belt, {{beltX, 0.f, 0.f}});
  // The machine's name stands on its hopper, where the bags go in.
  kit::LabelOnTop(hop, "SORTING", Darker(kGreen, 1.f, 0.9f), 30.f, 32.f);
  // The belt's solid block carries what the machine puts on it towards the far end.
  {
    SceneObject* surface = s.CreateObject("Collider", b);
    surface->node().SetLocalPosition({0.f, beltY * 0.5f, 0.f});
    // The top is at 0.475 + 0.525 = 1.0, level with the front rail. This is the height items ride
    // at, and the output point, the belt area and the catcher are placed to suit it.
    surface->AddComponent<engine::BoxCollider>()->SetSize({beltL, beltY + 0.1f, 1.15f});
    auto* conveyer = refs.conveyer = surface->AddComponent<Quillmoor::ConveyerBelt>();
    conveyer->beltType = Quillmoor::ConveyerBeltType::SortingMachine;
    conveyer->moveDirection = Quillmoor::ConveyerBelt::MoveDirection::Right;
    conveyer->speed = tuning.beltSpeed;
  }

  // Four open baskets in front of the belt, one per material.
  for (size_t i = 0; i < baskets.size(); ++i) {
    refs.baskets[i] = BuildBasket(s, m, baskets[i], looks[i]);
    refs.basketDrops[i] = AttachBasket(s, refs.baskets[i], static_cast<int>(i), looks[i], items, tuning);
    // The wrong label is appended last, so the last entry of each comboLabels list is "Wrong" and
    // the ones before it follow the chain. With five combo texts, k = 0 to 4 give "Combo1" to
    // "Combo5" and k = 5 gives "Wrong".
    std::vector<std::string> texts(tuning.comboLabels.begin(), tuning.comboLabels.end());
    texts.push_back(tuning.wrongLabel);
    for (size_t k = 0; k < texts.size(); ++k) {
      const bool wrong = k + 1 == texts.size();
      SceneObject* label = s.CreateObject(wrong ? std::string("Wrong") : "Combo" + std::to_string(k + 1),
                                          refs.baskets[i]);
      // A basket's labels share one spot 2.3 above the floor, so they would cover each other if
      // more than one were active. They start hidden.
      Label(label, texts[k], wrong ? kRed : Darker(kGreen, 0.8f, 0.95f), kBasketH + 1.5f, 40.f, 60.f);
      label->SetActive(false);
      refs.comboLabels[i].push_back(label);
    }
  }

  // Bags land on a plate in the hopper's mouth and are taken in there.
  std::vector<const Quillmoor::InventoryItem*> raw;
  for (Quillmoor::InventoryItemType t : Quillmoor::RawMaterials()) raw.push_back(&items.Get(t));
  SceneObject* intake = s.CreateObject("Intake", hop);
  // The save keys of these inventories predate the save manager: saved games rely on them.
  intake->SetStableId(Quillmoor::SortingMachine::kStockSaveId);
  intake->node().SetLocalPosition({0.f, 2.45f, 0.f});
  // Left solid, unlike the drop volumes: the machine on this same object handles OnCollisionEnter,
  // so a bag has to touch the plate. Its underside, 2.45 - 0.05 = 2.4, rests on the hopper's
  // block.
  intake->AddComponent<engine::BoxCollider>()->SetSize({2.2f, 0.1f, 2.f});
  auto* machine = refs.machine = intake->AddComponent<Quillmoor::SortingMachine>();
  machine->inventory = refs.stock = AddInventory(intake, raw, tuning.machineCapacity);
  machine->spawnDelay = tuning.spawnDelaySeconds;
  machine->atATimeSpawnLimit = tuning.atATimeSpawnLimit;
  // Items drop onto the belt's hopper end and ride towards +x.
  SceneObject* output = s.CreateObject("Output", b);
  // This is x = -3.0 and y = 1.3 on the belt: 0.3 above the carrying surface and, at -2.1 in the
  // machine's space, 0.25 clear of the hopper's block.
  output->node().SetLocalPosition({-beltL * 0.5f + 0.5f, beltY + 0.35f, 0.f});
  machine->outputPosition = output;
  SceneObject* area = s.CreateObject("BeltArea", b);
  // The centre is 1.25 high, just 0.05 below the output point, so a new item lies within the area
  // as soon as it appears and counts towards the spawn limit.
  area->node().SetLocalPosition({0.f, beltY + 0.3f, 0.f});
  auto* detector = refs.beltArea = area->AddComponent<Quillmoor::AreaDetector>();
  detector->cubeSize = {beltL, 0.6f, 1.f};
  machine->outputBeltAreaDetector = detector;
  // Sorts the baskets by material, so they may be passed in any order. The assignments below rely
  // on RawMaterials() listing paper, plastic, metal and wood in that order; reordering that list
  // would swap the baskets. A material without a basket leaves its slot null, and if two baskets
  // share one, the later is kept.
  std::array<Quillmoor::Baskets*, 4> byMaterial{};
  for (size_t i = 0; i < refs.basketDrops.size(); ++i) {
    Quillmoor::Baskets* basket = refs.basketDrops[i];
    for (size_t k = 0; k < Quillmoor::RawMaterials().size(); ++k)
      if (Quillmoor::RawMaterials()[k] == basket->myType) byMaterial[k] = basket;
  }
  machine->paperBasket = byMaterial[0];
  machine->plasticBasket = byMaterial[1];
  machine->metalBasket = byMaterial[2];
  machine->woodBasket = byMaterial[3];
  // What rides off the far end falls into the catcher and goes back into the stock.
  SceneObject* end = s.CreateObject("BeltEnd", b);
  // The catcher spans x = 3.65 to 4.25, just beyond the belt's end at 3.5 and its roller, and
  // reaches from the floor up to 0.95. Items ride at 1.0, so they have to drop off the end to
  // enter it.
  end->node().SetLocalPosition({beltL * 0.5f + 0.45f, beltY * 0.5f, 0.f});
  auto* catchVolume = end->AddComponent<engine::BoxCollider>();
  catchVolume->SetSize({0.6f, beltY, 1.4f});
  catchVolume->SetIsTrigger(true);
  refs.beltEnd = end->AddComponent<Quillmoor::ItemWasted>();
  // The very inventory the machine spawns from, so caught items become stock of the same run.
  refs.beltEnd->sortingMachineInventory = refs.stock;
  refs.keys->sortingMachine = machine;

  // The sorting view: from the baskets' side, down onto the belt, the baskets and the boxes
  // waiting at them.
  float minX = beltX - beltL * 0.5f, maxX = beltX + beltL * 0.5f, maxZ = 0.6f;
  // Widens the framed space from the belt's extent to take in each basket and its waiting box. The
  // 0.25 covers half of a box's depth, 0.225, with a little to spare: a basket at z = 1.5 gives
  // maxZ = 1.5 + 0.475 + 0.45 + 0.25 = 2.675.
  for (const Placement& p : baskets) {
    minX = std::min(minX, p.position.x - kBasketW * 0.5f);
    maxX = std::max(maxX, p.position.x + kBasketW * 0.5f);
    maxZ = std::max(maxZ, p.position.z + kBasketD * 0.5f + kBoxSpawnGap + 0.25f);
  }
  const float minZ = -0.6f, maxY = beltY + 0.3f;
  SceneObject* cam = refs.sortCamera = s.CreateObject("SortingCamera", m);
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = kSortingFieldOfView;
  camera->nearClip = 0.1f;
  camera->clearColor = kHallFog;
  auto* rig = refs.sortCameraRig = cam->AddComponent<Quillmoor::SortingCamera>();
  rig->camera = camera;
  // Centre and half extents are in the machine's space, the same as the basket placements.
  // Vertically they run from the floor to maxY = 1.25, hence maxY * 0.5 for both.
  rig->framedCenter = {(minX + maxX) * 0.5f, maxY * 0.5f, (minZ + maxZ) * 0.5f};
  rig->framedHalfExtents = {(maxX - minX) * 0.5f, maxY * 0.5f, (maxZ - minZ) * 0.5f};
  // Off until a run starts; without a CameraSwitcher, SortingMachineKeys::Interact activates this
  // object itself through `sortCam`.
  cam->SetActive(false);
  refs.keys->sortCam = cam;
  kit::Surfaced(m, engine::Surface::PaintedMetal);
  return refs;
}

}  // namespace game
