#pragma once
// PlayerStaminaController: sprinting (the sprint key held while walking) raises the
// controller's walk speed to `runSpeed` and spends stamina; empty stamina walks at the normal
// speed and offers a full refill for energy. Stamina never comes back by itself. A bar fades
// in while sprinting and out otherwise. The stamina left is stored under "PlayerSTamina" at
// quit and read back on the next start.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class CanvasGroup;
class FirstPersonController;
class Image;
}  // namespace engine

class PlayerStaminaController : public engine::Behaviour {
 public:
  static constexpr const char* kStaminaKey = "PlayerSTamina";
  static constexpr const char* kOutOfEnergyWarning = "You are out of Energy";

  float runSpeed = 5.f;
  float maxStamina = 100.f;
  float staminaReductionRate = 1.f;  // per second of sprinting
  engine::Ref<engine::Image> staminaFillImage;
  engine::Ref<engine::CanvasGroup> staminaBarCanvasGroup;
  engine::Ref<engine::SceneObject> BuySprintPanel;
  bool isSprinting = false;
  bool tryingToSprint = false;
  float defaultSpeed = 0.f;
  float stamina = 0.f;
  float fadeSpeed = 3.f;  // bar alpha per second
  engine::Ref<engine::FirstPersonController> firstPersonController;

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;

  // Refills stamina for `energy` energy; false (with a warning to the player) when the
  // wallet holds less.
  bool RefillStamina(int energy);
  float RemainingPercentage() const { return stamina / maxStamina; }

  void Start() override;
  const char* TypeName() const override { return "PlayerStaminaController"; }

 private:
  void SetSpeed(float speed);
  void UpdateBar(float dt);
};
