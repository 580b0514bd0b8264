#include "game/market/laptop.h"

engine::Ref<Laptop> Laptop::instance;
void Laptop::Awake() { instance = this; }
bool Laptop::Interact(engine::SceneObject*) { return true; }
void Laptop::ExitLaptop() {}
