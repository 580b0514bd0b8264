#pragma once
// PalletTrollyController: the powered pallet trolley. One rear wheel is driven and steered
// (the engine's wheel collider); the buttons set the motor torque, the brake and the steering
// direction, and the steering angle eases toward where it is asked. The motor torque is
// handed to the wheel only below the top speed (at it, the motor no longer drives it faster).
//
// PalletTrollyUIController: connects the five hold buttons to the trolley.
//
// TrolleyHandle: the trolley's tiller. While the player stands at it the trolley's buttons
// are shown, and the player walks along with the trolley (moved with the handle).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/player/holdable_button.h"

class PalletTrollyController : public engine::Behaviour {
 public:
  engine::Ref<engine::WheelCollider> rearWheel;
  engine::Ref<engine::SceneObject> rearWheelMesh;  // may be absent
  float motorTorque = 1000.f;
  float brakeTorque = 1000.f;
  float maxSteerAngle = 30.f;
  float accelerationSpeed = 5.f;  // steering smoothing, per second
  float maxSpeed = 20.f;          // m/s; above it the motor torque is no longer updated
  float currentMotorTorque = 0.f;
  float currentSteerAngle = 0.f;
  float steerInput = 0.f;
  engine::Ref<engine::Rigidbody> rb;

  void Accelerate() { currentMotorTorque = motorTorque; }
  void StopAcceleration() { currentMotorTorque = 0.f; }
  void Brake();
  void ReleaseBrake();
  void Reverse() { currentMotorTorque = -motorTorque; }
  void SteerLeftInput() { steerInput = 1.f; }
  void SteerRightInput() { steerInput = -1.f; }
  void ResetSteerInput() { steerInput = 0.f; }
  void HandleSteerInput(float steerInput);
  float GetCurrentSpeed() const;
  // What the wheel's motor gets now: the asked torque below the top speed; at or above it,
  // none that would drive it faster.
  float DriveTorque() const;
  // The angle the steering eases toward for the held buttons.
  float SteerTarget() const { return steerInput * maxSteerAngle; }

  void Start() override;
  void Update() override;
  const char* TypeName() const override { return "PalletTrollyController"; }

 private:
  void EaseSteering(float target);
  float loggedTorque_ = 0.f;
};

class PalletTrollyUIController : public engine::Behaviour {
 public:
  engine::Ref<PalletTrollyController> trollyController;
  engine::Ref<HoldableButton> AccelerateButton, BrakeButton, ReverseButton, SteerLeftButton, SteerRightButton;

  void Start() override;
  // The desktop keys ("TrolleyForward", ...) press and release the same buttons, only while
  // the buttons are shown.
  void Update() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "PalletTrollyUIController"; }
};

class TrolleyHandle : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> player;    // the player's body (its node is at the feet)
  engine::Ref<engine::SceneObject> controls;  // the buttons' group on the HUD
  float reach = 1.1f;                         // m from the handle, horizontally

  bool PlayerAtHandle() const { return atHandle_; }

  void Start() override;
  void LateUpdate() override;
  const char* TypeName() const override { return "TrolleyHandle"; }

 private:
  bool atHandle_ = false;
  engine::Vec3 last_{0.f};
  engine::Quat lastRotation_{1.f, 0.f, 0.f, 0.f};
};
