/*
 * Animates bags into the machine, gathers their contents in one inventory and later releases that
 * stock as single items the pointer can drag. A contact with a tagged object leads to Intake;
 * StartSorting runs SpawnObjects, which counts the stock, shuffles it and spawns item by item.
 * Baskets and the waste catcher report through events hooked up in OnEnable, each lowering
 * totalItemsToBeSorted until OnSortingComplete is raised. Dragging is polled in Update, with
 * isDragging and pickedObjectRb carrying its state from frame to frame.
 */
#include "game/processing/in_belt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/outline.h"
#include "game/items/material.h"
#include "game/processing/baskets.h"
#include "game/processing/item_wasted.h"

namespace Quillmoor {

namespace {

// This belt's own outline colours, brighter than the materials' own so they read on the belt.
struct BeltMaterial {
  InventoryItemType type;
  // On a scale of 0 to 255; OutlineColor divides by 255, so wood's 183 becomes about 0.72.
  float r, g, b;
};
constexpr BeltMaterial kBeltMaterials[] = {
    {InventoryItemType::Paper, 21, 255, 84},
    {InventoryItemType::Wood, 255, 183, 107},
    {InventoryItemType::Plastic, 255, 235, 4},
    {InventoryItemType::Metal, 0, 236, 255},
};
const BeltMaterial* BeltMaterialOf(InventoryItemType type) {
  for (const BeltMaterial& m : kBeltMaterials)
    if (m.type == type) return &m;
  return nullptr;
}

engine::Vec4 OutlineColor(InventoryItemType type) {
  const BeltMaterial* m = BeltMaterialOf(type);
  return m ? engine::Vec4(m->r / 255.f, m->g / 255.f, m->b / 255.f, 1.f) : Material(type).color;
}

void SetOutline(engine::SceneObject* o, bool on) {
  if (!o) return;
  if (auto* outline = o->GetComponent<engine::Outline>()) outline->SetEnabled(on);
}

}  // namespace

void SortingItem::Start() {
  engine::SceneObject* o = OwnerPtr();
  // Drives only the world z, so the sideways offset given at spawning is kept. The time is fixed,
  // not the speed: an item starting at z = -4 covers 7 units in 7 seconds. The tween is stored so
  // that a drag can pause it.
  myTween = &engine::tw::To(
                 o, [o] { return o->node().Position().z; },
                 [o](float z) {
                   engine::Vec3 p = o->node().Position();
                   p.z = z;
                   o->node().SetPosition(p);
                 },
                 kBeltEndZ, kRideSeconds)
                 .SetEase(engine::Ease::Linear);
}

void InBelt::Awake() {
  // A reference already set wins; the search through the parents is only the fallback.
  if (!myInventory) myInventory = GetComponentInParent<Inventory>();
}

void InBelt::OnEnable() {
  // Registered under this object, so OnDisable can remove the listeners by owner. Without that
  // removal, enabling the belt again would count each sorted item twice.
  auto listen = [this](engine::Event<>& e) { e.AddListener(this, [this] { ItemSorted(); }); };
  for (auto& b : baskets)
    if (b)
      if (auto* basket = b->GetComponent<Baskets>()) listen(basket->OnItemAdded);
  if (ItemWasted* w = itemWasted.Get()) listen(w->OnItemAdded);
}

void InBelt::OnDisable() {
  for (auto& b : baskets)
    if (b)
      if (auto* basket = b->GetComponent<Baskets>()) basket->OnItemAdded.RemoveListeners(this);
  if (ItemWasted* w = itemWasted.Get()) w->OnItemAdded.RemoveListeners(this);
}

void InBelt::OnCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* o = collision.object;
  if (o && !o->IsDestroying() && o->CompareTag("Item")) Intake(*o);
}

void InBelt::Intake(engine::SceneObject& o) {
  o.node().SetParent(nullptr);
  // With the collider off, the bag cannot touch the belt again and start a second intake; with the
  // body kinematic, physics does not work against the tweens.
  if (auto* c = o.GetComponent<engine::Collider>()) c->SetEnabled(false);
  if (auto* rb = o.GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
  if (engine::SceneObject* start = InitialPosition.Get()) {
    o.node().SetPosition(start->node().Position());
    o.node().SetRotation(start->node().Rotation());
  }
  // The contents are handed over before the animation starts, so the stock does not depend on the
  // bag finishing its ride.
  if (auto* inv = o.GetComponent<Inventory>(); inv && myInventory)
    ExchangeInventory::Exchange(*inv, *myInventory);
  // Without p1 the bag stands still for the first leg, without p2 for the second; it is still
  // destroyed at the end.
  const engine::Vec3 mid = p1 ? p1->node().Position() : o.node().Position();
  const engine::Vec3 end = p2 ? p2->node().Position() : mid;
  // The callbacks run later and hold a Ref, because the bag may have been destroyed by then.
  engine::Ref<engine::SceneObject> ref = &o;
  // A duration of 1 second splits into 0.4 for the first leg and 0.6 for the second.
  const float second = duration * (1.f - kFirstLegShare);
  engine::tw::Move(o, mid, duration * kFirstLegShare)
      .SetEase(engine::Ease::Linear)
      .OnComplete([ref, end, second] {
        if (engine::SceneObject* obj = ref.Get())
          engine::tw::Move(*obj, end, second).SetEase(engine::Ease::Linear).OnComplete([ref] {
            if (engine::SceneObject* gone = ref.Get()) engine::Destroy(gone);
          });
      });
}

void InBelt::StartSorting() {
  StartSequence(SpawnObjects());
}

engine::Sequence InBelt::SpawnObjects() {
  Inventory* inv = myInventory.Get();
  if (!inv) co_return;
  totalItemsToBeSorted = inv->GetTotalQuantity();
  std::vector<const InventoryItem*> list;
  // One list entry per unit: 3 paper and 2 wood give five entries, so the shuffle mixes single
  // items rather than whole stacks.
  for (const auto& e : inv->items)
    if (e.item)
      for (int i = 0; i < e.quantity; ++i) list.push_back(e.item);
  ShuffleList(list);
  for (const InventoryItem* item : list) {
    co_await engine::Wait(engine::Random::Range(minSpawnTime, maxSpawnTime));
    if (item->prefabOfVariants.empty()) {
      engine::Log::Error("InBelt: no item template for " + std::string(ToString(item->InventoryItemType)));
      continue;
    }
    // The integer Range must leave out its upper bound for this index to be valid: three variants
    // give 0 to 2.
    const auto& tmpl = item->prefabOfVariants[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(item->prefabOfVariants.size())))];
    engine::Vec3 at = OutInitialPosition ? OutInitialPosition->node().Position() : node().Position();
    at.x += engine::Random::Range(-spawnXRange, spawnXRange);
    engine::SceneObject* o = engine::Instantiate(tmpl, at, engine::QuatIdentity());
    if (!o) continue;
    auto* sorting = o->AddComponent<SortingItem>();
    auto* outline = o->AddComponent<engine::Outline>();
    outline->SetEnabled(false);
    outline->color = OutlineColor(item->InventoryItemType);
    sorting->SetType(item->InventoryItemType);
  }
  // Looked up again, since the inventory may have gone during the waits.
  if (Inventory* still = myInventory.Get()) still->ResetInventory();
}

// An item caught by the waste catcher counts down just like one placed in a basket.
void InBelt::ItemSorted() {
  --totalItemsToBeSorted;
  if (totalItemsToBeSorted <= 0) OnSortingComplete.Invoke();
}

void InBelt::HighlightBasket(InventoryItemType type) {
  // Each basket says what it takes; the one for this material lights up.
  for (auto& b : baskets) {
    engine::SceneObject* o = b.Get();
    const Baskets* basket = o ? o->GetComponent<Baskets>() : nullptr;
    if (basket && basket->myType == type) SetOutline(o, true);
  }
}

void InBelt::DisableBasketHighlight() {
  for (auto& b : baskets) SetOutline(b.Get(), false);
}

void InBelt::Update() {
  if (isSorting) HandleDrag();
}

// Limits x and z to the drag area; the height is the caller's choice and is not limited.
engine::Vec3 InBelt::Clamped(const engine::Vec3& p, float y) const {
  return {std::clamp(p.x, xMin, xMax), y, std::clamp(p.z, zMin, zMax)};
}

// Works in three stages within one call: pick up on a press, follow while held, let go on a
// release. Since they run in sequence, a press and release seen in the same frame are both
// handled.
void InBelt::HandleDrag() {
  engine::Camera* camera = cam.Get();
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(engine::Input::PointerPosition());
  if (engine::Input::GetPointerDown() && !isDragging) {
    // The mask keeps the ray to the Item layer, so belts or baskets on other layers cannot block a
    // pick.
    const auto hit =
        engine::Physics::Raycast(ray.origin, ray.direction, 1e5f, engine::LayerMask::GetMask({"Item"}));
    if (hit && hit->rigidbody) {
      engine::Rigidbody* rb = hit->rigidbody;
      engine::SceneObject& o = rb->Owner();
      rb->SetIsKinematic(true);
      pickedObjectRb = rb;
      isDragging = true;
      if (auto* item = o.GetComponent<SortingItem>()) {
        HighlightBasket(item->myType);
        // Left running, the ride would go on writing z and pull the item away from the pointer.
        if (engine::Tween* t = item->myTween.Get()) t->Pause();
      }
      if (auto* outline = o.GetComponent<engine::Outline>()) {
        outline->SetEnabled(true);
        outline->width = kDraggedOutlineWidth;
      }
      const engine::Vec3 at = hit->Object()->node().Position();
      o.node().SetPosition(Clamped(at, at.y + liftHeight));
    }
  }
  engine::Rigidbody* rb = pickedObjectRb.Get();
  // A picked item destroyed meanwhile (dropped into a basket) counts as let go.
  if (isDragging && !rb) {
    isDragging = false;
    DisableBasketHighlight();
    return;
  }
  // A ray almost parallel to the ground would make the division below blow up, so the item stays
  // put for that frame.
  if (isDragging && std::abs(ray.direction.y) > 1e-6f) {
    // Solves origin.y + distance * direction.y = 0 for the ground plane y = 0: from height 6 with
    // direction.y = -0.5 the distance is 12. A negative result means the plane lies behind the
    // camera.
    const float distance = -ray.origin.y / ray.direction.y;
    if (distance > 0.f) {
      engine::Node& n = rb->Owner().node();
      const engine::Vec3 from = n.Position();
      const engine::Vec3 to = Clamped(ray.GetPoint(distance), from.y);
      // With dragSpeed 10 and a frame of 0.02 seconds, t is 0.2 and the item closes a fifth of the
      // gap. The limit of 1 keeps a long frame from overshooting the pointer.
      const float t = std::clamp(dragSpeed * engine::Time::DeltaTime(), 0.f, 1.f);
      n.SetPosition(from + (to - from) * t);
    }
  }
  if (engine::Input::GetPointerUp() && isDragging) {
    // The body is not null here: a drag whose body has gone already returned above. Physics takes
    // over again from the height where the item was held.
    rb->SetIsKinematic(false);
    if (auto* outline = rb->Owner().GetComponent<engine::Outline>()) outline->SetEnabled(false);
    pickedObjectRb = nullptr;
    isDragging = false;
    DisableBasketHighlight();
  }
}

}  // namespace Quillmoor
