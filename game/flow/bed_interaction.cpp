/*
 * Using the bed plays a haptic pulse and activates the UI manager's transition screen; with no
 * manager or screen, nothing shows, yet the use still counts as handled.
 */
#include "game/flow/bed_interaction.h"

#include "engine/services/haptics.h"
#include "game/flow/ui_manager.h"

engine::Ref<BedInteraction> BedInteraction::instance;

void BedInteraction::Awake() {
  instance = this;
}

bool BedInteraction::Interact(engine::SceneObject* /*Interactor*/) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  Sleep();
  return true;
}

void BedInteraction::Sleep() {
  UIManager* ui = UIManager::instance.Get();
  if (engine::SceneObject* screen = ui ? ui->TransitionScreen.Get() : nullptr) screen->SetActive(true);
}
