#pragma once
#include "engine/core/ref.h"
#include "game/core/singleton.h"

class TaskAssigner;

// Gives the customers a way to reach the task assigner.
class Singleton_Controller : public Singleton<Singleton_Controller> {
 public:
  // The first task assigner to be created puts itself here when empty.
  engine::Ref<::TaskAssigner> TaskAssigner;
  const char* TypeName() const override { return "Singleton_Controller"; }
};
