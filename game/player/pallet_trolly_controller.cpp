/*
 * Drives the pallet trolley and carries the player along with it. Buttons and keys meet in
 * PalletTrollyUIController, whose callbacks only set the torque, brake or steering direction on
 * PalletTrollyController. That controller's Update passes the torque and the eased steering angle
 * to the rear wheel every frame, while the brake goes to the wheel at once. TrolleyHandle works in
 * LateUpdate from the change in its own pose since the previous frame, moving the player by it and
 * showing the controls while the player is near.
 */
#include "game/player/pallet_trolly_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/player/first_person_controller.h"
#include "game/core/show.h"

void PalletTrollyController::Start() {
  // Fetched before the check below, which includes it.
  rb = GetComponent<engine::Rigidbody>();
  engine::CheckRequired(*this, {{"rearWheel", rearWheel}, {"rb", rb}});
}

// Braking also drops the asked torque, and ReleaseBrake does not bring it back: with the
// accelerate button still held, the trolley rolls free until that button is pressed again.
void PalletTrollyController::Brake() {
  if (engine::WheelCollider* w = rearWheel.Get()) w->brakeTorque = brakeTorque;
  currentMotorTorque = 0.f;
}

void PalletTrollyController::ReleaseBrake() {
  if (engine::WheelCollider* w = rearWheel.Get()) w->brakeTorque = 0.f;
}

float PalletTrollyController::DriveTorque() const {
  if (GetCurrentSpeed() < maxSpeed) return currentMotorTorque;
  // At the top speed the motor stops pushing the way the trolley goes (keeping the old torque
  // would let it speed up for as long as the button is held); a torque against it still slows
  // it down.
  const engine::Rigidbody* body = rb.Get();
  // The sign of the speed along the trolley's forward axis tells which way it is going. At 3 m/s
  // forward a torque of 45 gives a product of 135, so the motor gets 0; a torque of -45 gives -135
  // and passes through.
  const float along = body ? glm::dot(body->Velocity(), node().Forward()) : 0.f;
  return currentMotorTorque * along > 0.f ? 0.f : currentMotorTorque;
}

float PalletTrollyController::GetCurrentSpeed() const {
  const engine::Rigidbody* body = rb.Get();
  return body ? glm::length(body->Velocity()) : 0.f;
}

// Covers a fraction of the remaining angle each frame: at 5 per second and a 0.02 s frame that is
// 0.1, so from 0 toward 30 degrees it goes to 3, then 5.7. The clamp to 1 makes a very long frame
// land on the target instead of swinging past it.
void PalletTrollyController::EaseSteering(float target) {
  const float t = std::clamp(engine::Time::DeltaTime() * accelerationSpeed, 0.f, 1.f);
  currentSteerAngle += (target - currentSteerAngle) * t;
  if (engine::WheelCollider* w = rearWheel.Get()) w->steerAngle = currentSteerAngle;
}

void PalletTrollyController::HandleSteerInput(float input) {
  if (std::fabs(input) > 0.01f) {
    currentSteerAngle = maxSteerAngle * input;
    if (engine::WheelCollider* w = rearWheel.Get()) w->steerAngle = currentSteerAngle;
  } else {
    EaseSteering(0.f);
  }
}

void PalletTrollyController::Update() {
  engine::WheelCollider* wheel = rearWheel.Get();
  // A torque report every frame drowns the log; a change is worth a debug line.
  if (currentMotorTorque != loggedTorque_) {
    engine::Log::Debug("PalletTrolly torque " + std::to_string(currentMotorTorque));
    loggedTorque_ = currentMotorTorque;
  }
  if (std::fabs(currentMotorTorque) <= std::numeric_limits<float>::epsilon()) currentMotorTorque = 0.f;
  // Set again every frame, because the limit depends on the speed, which changes while a button is
  // simply held.
  if (wheel) wheel->motorTorque = DriveTorque();

  if (wheel)
    if (engine::SceneObject* mesh = rearWheelMesh.Get()) {
      engine::Vec3 p;
      engine::Quat q;
      wheel->GetWorldPose(p, q);
      mesh->node().SetPositionAndRotation(p, q);
    }
  // With no steering button held the target is 0, so the wheel eases back to straight.
  EaseSteering(SteerTarget());
}

void PalletTrollyUIController::Start() {
  PalletTrollyController* t = trollyController.Get();
  engine::CheckRequired(*this, {{"trollyController", trollyController},
                                {"AccelerateButton", AccelerateButton},
                                {"BrakeButton", BrakeButton},
                                {"ReverseButton", ReverseButton},
                                {"SteerLeftButton", SteerLeftButton},
                                {"SteerRightButton", SteerRightButton}});
  if (!t) return;
  auto wire = [this](const engine::Ref<HoldableButton>& b, std::function<void()> down, std::function<void()> up) {
    if (HoldableButton* h = b.Get()) {
      h->onPointerDown.AddListener(this, std::move(down));
      h->onPointerUp.AddListener(this, std::move(up));
    }
  };
  // The callbacks hold a ref and look the trolley up on each press, so a button that outlives the
  // trolley does nothing.
  engine::Ref<PalletTrollyController> c = t;
  auto call = [c](void (PalletTrollyController::*fn)()) {
    return [c, fn] {
      if (PalletTrollyController* p = c.Get()) (p->*fn)();
    };
  };
  // Accelerate and reverse share one stop call, so the latest press decides the direction and
  // letting go of either button clears the torque. The two steering buttons share their reset in
  // the same way.
  wire(AccelerateButton, call(&PalletTrollyController::Accelerate), call(&PalletTrollyController::StopAcceleration));
  wire(BrakeButton, call(&PalletTrollyController::Brake), call(&PalletTrollyController::ReleaseBrake));
  wire(ReverseButton, call(&PalletTrollyController::Reverse), call(&PalletTrollyController::StopAcceleration));
  wire(SteerLeftButton, call(&PalletTrollyController::SteerLeftInput), call(&PalletTrollyController::ResetSteerInput));
  wire(SteerRightButton, call(&PalletTrollyController::SteerRightInput),
       call(&PalletTrollyController::ResetSteerInput));
}

void PalletTrollyUIController::Update() {
  for (auto [action, button] : {std::pair{"TrolleyForward", &AccelerateButton}, std::pair{"TrolleyReverse", &ReverseButton},
                                std::pair{"TrolleyLeft", &SteerLeftButton}, std::pair{"TrolleyRight", &SteerRightButton},
                                std::pair{"TrolleyBrake", &BrakeButton}}) {
    HoldableButton* b = button->Get();
    if (!b) continue;
    // Keys go through the buttons' own pointer handlers, so the wiring from Start serves both.
    // Down is tested before up, so a tap that begins and ends within one frame still arrives in
    // order.
    if (engine::Input::GetButtonDown(action)) b->OnPointerDown();
    if (engine::Input::GetButtonUp(action)) b->OnPointerUp();
  }
}

// The listeners were registered under this component, so they are taken off buttons that may
// outlive it.
void PalletTrollyUIController::OnDestroy() {
  for (const engine::Ref<HoldableButton>* b :
       {&AccelerateButton, &BrakeButton, &ReverseButton, &SteerLeftButton, &SteerRightButton}) {
    if (HoldableButton* h = b->Get()) {
      h->onPointerDown.RemoveListeners(this);
      h->onPointerUp.RemoveListeners(this);
    }
  }
}

namespace {
// With the default reach of 1.1 m the player takes hold at 1.1 m or closer and lets go only beyond
// 1.9 m.
constexpr float kLetGoMargin = 0.8f;  // m beyond the reach
}  // namespace

// Starting from the current pose keeps the first LateUpdate from seeing a jump from the origin.
// The controls are hidden to match atHandle_ being false, since later they are switched only when
// that flag changes.
void TrolleyHandle::Start() {
  last_ = node().Position();
  lastRotation_ = node().Rotation();
  game::Show(controls.Get(), false);
}

void TrolleyHandle::LateUpdate() {
  const engine::Vec3 here = node().Position();
  // The rotation since the previous frame, in world space: the new rotation with the old one
  // undone.
  const engine::Quat turn = node().Rotation() * glm::inverse(lastRotation_);
  engine::SceneObject* body = player.Get();
  if (body) {
    engine::Vec3 p = body->node().Position();
    if (atHandle_) {
      // Walk along: keep the player where it stood relative to the handle as the trolley
      // moves and turns, and turn its view with the trolley's turn.
      const engine::Vec3 offset = turn * (p - last_);
      // The handle's height cancels out, so the player keeps its own height and is carried only
      // horizontally. If the handle moves 0.05 m along x without turning, the player moves 0.05 m
      // along x too.
      p = here + engine::Vec3(offset.x, p.y - here.y, offset.z);
      body->node().SetPosition(p);
      const float yaw = engine::YawDegrees(turn * engine::Vec3(0.f, 0.f, -1.f));
      if (std::fabs(yaw) > 1e-3f)
        if (auto* fpc = body->GetComponent<engine::FirstPersonController>())
          fpc->SetLook(fpc->Yaw() + yaw, fpc->Pitch());
    }
    // Measured from the position after carrying, so the trolley's own motion does not count as the
    // player walking away. Height is dropped because reach is horizontal.
    engine::Vec3 d = p - here;
    d.y = 0.f;
    // Once at the handle the player stays with it until walking clear of it: a bump in a
    // turn must not drop the controls mid-drive.
    const bool at = glm::length(d) <= (atHandle_ ? reach + kLetGoMargin : reach);
    if (at != atHandle_) {
      atHandle_ = at;
      game::Show(controls.Get(), at);
    }
  }
  // Stored even when nobody is at the handle; otherwise taking hold would apply all the movement
  // since the last drive in one frame.
  last_ = here;
  lastRotation_ = node().Rotation();
}
