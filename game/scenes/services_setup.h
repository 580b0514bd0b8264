#pragma once
// The service objects every playing scene places: the advertising manager, the remote
// settings manager that feeds it, and the no-internet screen. Only the first of each in a run stays (they survive scene
// loads).
#include "engine/core/scene.h"

class AnalyticsEvents;
class NoInternet;
class RemoteConfigManager;

namespace game {

// Seconds from start until the ads are switched on, when the remote settings allow them.
inline constexpr float kDelayToEnableAds = 3.f;

RemoteConfigManager* AddRemoteServices(engine::Scene& s);
// The analytics and push-message components of a scene; the scene binds the returned events
// component to its play button or its levels.
AnalyticsEvents* AddAnalyticsServices(engine::Scene& s);
// The no-internet screen on a canvas of its own, over everything else.
NoInternet* AddNoInternetScreen(engine::Scene& s);

}  // namespace game
