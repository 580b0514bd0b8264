#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace game {

// Shows the HUD pieces that make no sense over the desktop (the aim dot, the touch sticks)
// only while the desktop is hidden, and puts them back as they were.
class LaptopScreenView : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> hudPieces;

  void OnEnable() override {
    hidden_.clear();
    for (auto& piece : hudPieces) {
      engine::SceneObject* o = piece.Get();
      if (!o || !o->ActiveSelf()) continue;
      o->SetActive(false);
      hidden_.push_back(o);
    }
  }
  void OnDisable() override {
    for (auto& piece : hidden_)
      if (engine::SceneObject* o = piece.Get()) o->SetActive(true);
    hidden_.clear();
  }
  const char* TypeName() const override { return "LaptopScreenView"; }

 private:
  std::vector<engine::Ref<engine::SceneObject>> hidden_;
};

}  // namespace game
