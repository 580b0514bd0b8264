/*
 * Forwards a component's node, name and tag queries to its scene object, and switches a Behaviour
 * on or off.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

Node& Component::node() const { return object_->node(); }
const std::string& Component::Name() const { return object_->Name(); }
bool Component::CompareTag(const std::string& tag) const { return object_->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine* e = Engine::CurrentOrNull();
  if (!e || !OwnerPtr() || !Owner().ActiveInHierarchy()) return;
  if (enabled) {
    e->ActivateComponent(this);
  } else {
    // With false, its sequences keep running, since the object itself stays active.
    e->DeactivateComponent(this, false);
  }
}

}  // namespace engine
