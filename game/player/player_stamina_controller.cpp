/*
 * Spends stamina while the player sprints, and drives the walk speed, the fading bar and the
 * refill offer from it. Awake takes the normal speed and the saved stamina, Update decides each
 * frame whether the sprint runs, and UpdateBar shows the result. The two flags differ when stamina
 * is empty: isSprinting is then false while tryingToSprint stays true, and that brings up the
 * purchase panel.
 */
#include "game/player/player_stamina_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"

namespace {
constexpr const char* kEnergy = "Energy";
constexpr const char* kSprintAction = "Sprint";
}  // namespace

void PlayerStaminaController::Awake() {
  firstPersonController = GetComponent<engine::FirstPersonController>();
  // Read before any sprint here has changed walkSpeed, as this is the speed that Update returns
  // to.
  if (engine::FirstPersonController* fpc = firstPersonController.Get()) defaultSpeed = fpc->walkSpeed;
  // A value that went just below zero on the last sprinting frame stays there (it is still
  // empty); one that is not a number, or above full, is not a stamina this game wrote.
  const float saved = engine::Settings::Current().GetFloat(kStaminaKey, maxStamina);
  stamina = std::isfinite(saved) ? std::min(saved, maxStamina) : maxStamina;
}

void PlayerStaminaController::Start() {
  engine::CheckRequired(*this, {{"staminaFillImage", staminaFillImage},
                                {"staminaBarCanvasGroup", staminaBarCanvasGroup},
                                {"BuySprintPanel", BuySprintPanel},
                                {"firstPersonController", firstPersonController}});
}

void PlayerStaminaController::Update() {
  engine::FirstPersonController* fpc = firstPersonController.Get();
  const float dt = engine::Time::DeltaTime();
  if (fpc && engine::Input::GetButton(kSprintAction) && fpc->IsWalking()) {
    tryingToSprint = true;
    // The test comes before the subtraction, so the last sprinting frame can end below zero. With
    // 0.01 left, a rate of 1 and a frame of 0.02 s, stamina becomes -0.01 and the next frame
    // walks.
    if (stamina > 0.f) {
      stamina -= staminaReductionRate * dt;
      SetSpeed(runSpeed);
      isSprinting = true;
    } else {
      SetSpeed(defaultSpeed);
      isSprinting = false;
    }
  } else {
    SetSpeed(defaultSpeed);
    isSprinting = false;
    tryingToSprint = false;
  }
  UpdateBar(dt);
}

void PlayerStaminaController::UpdateBar(float dt) {
  if (tryingToSprint && stamina <= 0.f) {
    if (engine::SceneObject* panel = BuySprintPanel.Get(); panel && !panel->ActiveSelf())
      panel->SetActive(true);
  }
  engine::CanvasGroup* group = staminaBarCanvasGroup.Get();
  if (isSprinting) {
    // At the default fadeSpeed of 3, a full fade takes about a third of a second.
    if (group) group->alpha = std::min(1.f, group->alpha + dt * fadeSpeed);
    // The image clamps the fill, so a stamina just below zero shows empty.
    if (engine::Image* fill = staminaFillImage.Get()) fill->SetFillAmount(RemainingPercentage());
  } else if (group) {
    group->alpha = std::max(0.f, group->alpha - dt * fadeSpeed);
  }
}

void PlayerStaminaController::SetSpeed(float speed) {
  engine::FirstPersonController* fpc = firstPersonController.Get();
  // Update asks for a speed every frame; the comparison passes on only real changes.
  if (fpc && fpc->walkSpeed != speed) fpc->SetWalkSpeed(speed);
}

bool PlayerStaminaController::RefillStamina(int energy) {
  if (energy < 0) {
    // A negative price would pay the player for the refill.
    engine::Log::Error("PlayerStaminaController: refused refill price " + std::to_string(energy));
    return false;
  }
  Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
  const float price = static_cast<float>(energy);
  // A missing wallet is treated like one that holds too little, while a balance equal to the price
  // is enough.
  if (!wallet || wallet->TotalCurrencyFor(kEnergy) < price) {
    if (WarningSpawner* w = WarningSpawner::instance.Get()) {
      w->SpawnWarning(kOutOfEnergyWarning);
    } else {
      engine::Log::Warning(kOutOfEnergyWarning);
    }
    return false;
  }
  // The refusals have all returned above, so a refused refill leaves the stamina, the wallet and
  // the panel as they were.
  stamina = maxStamina;
  wallet->SubtractCurrencyValue(kEnergy, price);
  if (engine::SceneObject* panel = BuySprintPanel.Get()) panel->SetActive(false);
  return true;
}

void PlayerStaminaController::OnApplicationQuit() {
  engine::Settings::Current().SetFloat(kStaminaKey, stamina);
}
