#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace game {

// Shows the dimmed screen behind the panel exactly while the panel is open: the offer or
// stock it was opened from stays visible, and nothing behind it can be pressed meanwhile.
class BargainBackdrop : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> backdrop;
  void OnEnable() override { Show(true); }
  void OnDisable() override { Show(false); }
  const char* TypeName() const override { return "BargainBackdrop"; }

 private:
  void Show(bool on) {
    if (engine::SceneObject* o = backdrop.Get()) o->SetActive(on);
  }
};

}  // namespace game
