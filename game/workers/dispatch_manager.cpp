/*
 * Answers questions about the fleet by walking the truck list in order and skipping refs that no
 * longer resolve, so the list's order decides which truck is picked. The interaction class only
 * passes a use on as an event.
 */
#include "game/workers/dispatch_manager.h"

#include "engine/services/haptics.h"

std::vector<DispatchController*> DispatchManager::PurchasedDispatchTruck() const {
  std::vector<DispatchController*> out;
  for (const engine::Ref<DispatchController>& t : allDispatchTruck)
    if (DispatchController* c = t.Get(); c && c->canDispatch) out.push_back(c);
  return out;
}

DispatchController* DispatchManager::GetDispatchTruck() const {
  for (const engine::Ref<DispatchController>& t : allDispatchTruck)
    if (DispatchController* c = t.Get(); c && c->canDispatch) return c;
  return nullptr;
}

DispatchController* DispatchManager::GetDispatchTruckWithItem() const {
  for (const engine::Ref<DispatchController>& t : allDispatchTruck)
    if (DispatchController* c = t.Get(); c && c->canDispatch && c->BagsInLoadArea() > 0) return c;
  return nullptr;
}

// Ownership isn't checked, so a truck not owned counts as well. The bag count also catches bags
// with no saved load behind them.
bool DispatchManager::AnyTruckBusy() const {
  for (const engine::Ref<DispatchController>& t : allDispatchTruck)
    if (DispatchController* c = t.Get(); c && (c->HasLoad() || c->BagsInLoadArea() > 0)) return true;
  return false;
}

bool DispatchTruckInteraction::Interact(engine::SceneObject*) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  onInteract.Invoke();
  return true;
}
