/*
 * Takes the player into the laptop's screen and back out by moving a separate camera. Interact
 * switches the player off, starts the camera at the player's eye and opens the canvas when the
 * move ends; ExitLaptop closes the canvas first and gives the player back after the return move.
 * laptopOn holds for the whole stay, both moves included, and closing_ marks the way out, so
 * repeated calls do nothing.
 */
#include "game/market/laptop.h"

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/player/first_person_controller.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/presentation/audio_manager.h"

engine::Ref<Laptop> Laptop::instance;

void Laptop::Awake() {
  instance = this;
  // The screen takes no input until the camera has arrived in front of it.
  SetRaycaster(false);
}

void Laptop::Start() {
  engine::CheckRequired(*this, {{"myCam", myCam},
                                {"canvas", canvas},
                                {"targetCamPos", targetCamPos},
                                {"canvasRaycaster", canvasRaycaster}});
}

// Tries the controller's camera, then a camera among the children, then the player object itself.
// The result is null only without a player, which is why Interact can use it unchecked.
engine::SceneObject* Laptop::PlayerEye() const {
  engine::SceneObject* p = player.Get();
  if (!p) return nullptr;
  if (auto* fpc = p->GetComponent<engine::FirstPersonController>())
    if (engine::Camera* cam = fpc->GetCamera()) return &cam->Owner();
  if (auto* cam = p->GetComponentInChildren<engine::Camera>(true)) return &cam->Owner();
  return p;
}

void Laptop::SetRaycaster(bool on) {
  if (engine::CanvasGroup* group = canvasRaycaster.Get()) {
    group->interactable = on;
    group->blocksRaycasts = on;
  }
}

bool Laptop::Interact(engine::SceneObject* interactor) {
  // Already in use: the player is inside the screen and cannot be taken out twice.
  if (laptopOn || !interactor) return true;
  engine::SceneObject* cam = myCam.Get();
  if (!cam) {
    engine::Log::Error("Laptop: no laptop camera set");
    return true;
  }
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(SoundName::ButtonTap);

  // PlayerEye reads this field, so it is set before the call.
  player = interactor;
  engine::SceneObject* eye = PlayerEye();
  // The eye's pose is taken before the player is switched off; the laptop camera starts from it,
  // so the view does not jump.
  const engine::Vec3 from = eye->node().Position();
  const engine::Quat fromRotation = eye->node().Rotation();
  interactor->SetActive(false);
  cam->SetActive(true);

  laptopOn = true;
  closing_ = false;
  cam->node().SetPosition(from);
  cam->node().SetRotation(fromRotation);
  // Without a target the camera stays in place, but the move still runs because its end opens the
  // canvas.
  const engine::Vec3 to = targetCamPos ? targetCamPos->node().Position() : from;
  engine::Ref<Laptop> self = this;
  engine::tw::Move(*cam, to, kEnterDuration).SetEase(engine::Ease::InQuad).OnComplete([self] {
    Laptop* laptop = self.Get();
    // If the player has begun to leave, a late arrival must not open the canvas again.
    if (!laptop || laptop->closing_) return;
    if (engine::SceneObject* c = laptop->canvas.Get()) c->SetActive(true);
    laptop->SetRaycaster(true);
  });
  // Only the position comes from targetCamPos; the turn ends at zero angles.
  engine::tw::Rotate(*cam, engine::Vec3(0.f), kEnterDuration);

  onInteraction.Invoke();
  return true;
}

void Laptop::ExitLaptop() {
  if (!laptopOn || closing_) return;
  closing_ = true;
  if (engine::SceneObject* c = canvas.Get()) c->SetActive(false);
  engine::SceneObject* cam = myCam.Get();
  engine::SceneObject* eye = PlayerEye();
  engine::Ref<Laptop> self = this;
  // Shared by the animated and the immediate way out, so both restore the player, the camera and
  // the flags alike.
  auto finish = [self] {
    Laptop* laptop = self.Get();
    if (!laptop) return;
    if (engine::SceneObject* p = laptop->player.Get()) p->SetActive(true);
    if (engine::SceneObject* c = laptop->myCam.Get()) c->SetActive(false);
    laptop->SetRaycaster(false);
    laptop->laptopOn = false;
    laptop->closing_ = false;
  };
  // With nothing to animate the player is given back at once and not left switched off.
  if (!cam || !eye) {
    finish();
    return;
  }
  // A close while the camera is still moving in starts the way back from where it is.
  engine::tw::Kill(cam);
  engine::tw::Move(*cam, eye->node().Position(), kExitDuration)
      .SetEase(engine::Ease::InQuad)
      .OnComplete(finish);
  engine::tw::Rotate(*cam, eye->node().EulerAngles(), kExitDuration);
}
