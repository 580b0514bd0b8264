#pragma once
// Small sorting-hall pieces for the sorting tests: items of a material, inventories of the
// four raw materials.
#include <array>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/items/inventory.h"
#include "game/items/material.h"
#include "game/player/trashable_item.h"

namespace sorting_test {

// The four raw materials' data assets; items made from them carry their type.
struct Materials {
  std::array<Quillmoor::InventoryItem, Quillmoor::kMaterialCount> items;
  Materials() {
    for (const auto& m : Quillmoor::Materials())
      items[static_cast<size_t>(m.type)].InventoryItemType = m.type;
  }
  const Quillmoor::InventoryItem* Of(Quillmoor::InventoryItemType t) const {
    return &items[static_cast<size_t>(t)];
  }
};

// An inventory with one entry per raw material.
inline Quillmoor::Inventory* RawInventory(engine::SceneObject* o, const Materials& m, int capacity) {
  auto* inv = o->AddComponent<Quillmoor::Inventory>();
  for (auto t : Quillmoor::RawMaterials()) inv->items.push_back({m.Of(t), 0});
  inv->maxQuantity = capacity;
  return inv;
}

inline int Quantity(const Quillmoor::Inventory* inv, Quillmoor::InventoryItemType t) {
  const auto* e = inv->GetItemEntryByType(t);
  return e ? e->quantity : -1;
}

// A small box of trash; with `falling` a dynamic body, else it stays where it is put.
inline Quillmoor::TrashableItem* Item(engine::Scene& s, Quillmoor::InventoryItemType t,
                                      const engine::Vec3& at, bool falling = false,
                                      const std::string& name = "") {
  engine::SceneObject* o = s.CreateObject(name.empty() ? std::string(Quillmoor::ToString(t)) : name);
  o->node().SetPosition(at);
  o->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.2f));
  if (falling) o->AddComponent<engine::Rigidbody>();
  Quillmoor::TrashableItem* item = Quillmoor::AddTrashableItem(*o, t);
  item->type = t;
  return item;
}

// A static trigger box.
inline engine::SceneObject* TriggerBox(engine::Scene& s, const char* name, const engine::Vec3& at,
                                       const engine::Vec3& size) {
  engine::SceneObject* o = s.CreateObject(name);
  o->node().SetPosition(at);
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return o;
}

}  // namespace sorting_test
