#pragma once
// UiSystem: per-engine UI service. Each frame (input phase) it reads the pointer from its
// pointer source and routes it: the topmost raycast-target graphic under the pointer is hit
// (draw order = canvas sort order, then hierarchy and sibling order; CanvasGroups with
// blocksRaycasts off are transparent to the pointer), and the event goes to the nearest
// object at or above it that handles pointer events (a Button, Slider, or any component
// overriding OnPointerDown/Up/Click). A click is a down and an up on the same element.
// Everything here works headless.
#include <functional>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Engine;
class Graphic;
class SceneObject;

class UiSystem : public Subsystem {
 public:
  // The engine's UI system, created on first use.
  static UiSystem& Get(Engine& engine);
  static UiSystem& Get();

  // Polled once per frame in the input phase; unset = no pointer (headless).
  void SetPointerSource(std::function<UiPointer()> source) { source_ = std::move(source); }
  bool HasPointerSource() const { return static_cast<bool>(source_); }

  // Routes one pointer state now (the frame does this with the source's state).
  void ProcessPointer(const UiPointer& pointer);

  struct Hit {
    Graphic* graphic = nullptr;       // topmost raycast target under the point
    SceneObject* receiver = nullptr;  // who gets the pointer events (may be null)
  };
  Hit HitTest(const Vec2& screenPoint) const;
  // True when the last routed pointer is over a UI graphic (the game ignores world clicks);
  // hit-tested when asked, not every frame.
  bool PointerOverUi() const;
  const UiPointer& LastPointer() const { return last_; }
  SceneObject* PressedObject() const { return pressed_.Get(); }

  // Every active graphic in draw order (what the renderer draws, what hit tests walk).
  std::vector<Graphic*> DrawOrder() const;

  void BeginFrame() override;
  void OnSceneUnloading(Scene&) override { pressed_.Reset(); }

 private:
  std::function<UiPointer()> source_;
  Ref<SceneObject> pressed_;
  UiPointer last_;
  mutable bool overUi_ = false;
  mutable bool overUiKnown_ = false;
};

}  // namespace engine
