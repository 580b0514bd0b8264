#pragma once
// Builders for the guidance pieces of the gameplay HUD: the objective banner, the warning
// pop-up layer and the notification strip, each created under a given canvas object and
// wired to its component; and the off-screen arrow pictures. They hold the layout values.
#include "engine/core/scene.h"

namespace engine {
class OffscreenIndicator;
class SceneObject;
}  // namespace engine

class ObjectiveManager;
class WarningSpawner;
class NotificationManager;

namespace game {

// "ObjectiveBanner" at the top left: a slate panel with a green edge, one line of rich text
// and the green completion tick. Starts hidden off the left edge.
ObjectiveManager* BuildObjectiveBanner(engine::Scene& s, engine::SceneObject* canvas);
// "WarningLayer": a full-screen, pointer-transparent rectangle; warnings rise from its bottom
// centre.
WarningSpawner* BuildWarningLayer(engine::Scene& s, engine::SceneObject* canvas);
// "NotificationStrip" at the top centre: a slate panel that slides in from the right.
NotificationManager* BuildNotificationStrip(engine::Scene& s, engine::SceneObject* canvas);
// "ArrowIndicator" (a root object, outside any canvas): its first child carries ArrowType
// with the two arrow pictures; bound to `indicator` when one is given.
engine::SceneObject* BuildArrowIndicator(engine::Scene& s, engine::OffscreenIndicator* indicator);

struct GuidanceHud {
  ObjectiveManager* objectives = nullptr;
  WarningSpawner* warnings = nullptr;
  NotificationManager* notifications = nullptr;
};
// All three HUD pieces, in draw order banner, notifications, warnings (warnings on top).
GuidanceHud BuildGuidanceHud(engine::Scene& s, engine::SceneObject* canvas);

// "GuidancePreview": the HUD pieces on an empty canvas, each showing something, for a look.
void RegisterGuidancePreview(engine::SceneManager& scenes);

}  // namespace game
