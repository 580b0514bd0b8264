#pragma once
// The pieces of playing with ads, for scenarios to put together (ad_scenarios.cpp registers
// "rewarded-cash", "ads-tour", "rewarded-skip" and
// "rewarded-skip-closed-early" from them). Every piece works through the screen as a person does: it
// presses the buttons of the consent card, the video offers and the ad's close button.
// - AddAcceptAds: answer the ad question with "Allow ads" and close the app-open ad that
//   follows once its close button is offered;
// - AddWatchRewardedAd: press the video offer at `offerPath`, wait for the rewarded ad with
//   its reward line, then either watch it to the end and close it, or close it two seconds
//   in (forfeiting the reward); ends once the ad is gone. Its two halves, for a scenario
//   that looks at the game while the ad covers it: AddViewRewardedAd (press, then watch to
//   the end or for two seconds) and AddCloseAd (press the ad's close button, the ad gone).
// A scenario built on them registers with RegisterWithAds.
#include <functional>
#include <string>

#include "game/autoplay/script.h"

namespace game::autoplay {

void AddAcceptAds(Script& s);
void AddWatchRewardedAd(Script& s, const std::string& offerPath, bool toTheEnd);
// `onShown` runs once, on the first frame the ad is on screen.
void AddViewRewardedAd(Script& s, const std::string& offerPath, bool toTheEnd,
                       std::function<void(Pilot&)> onShown = {});
void AddCloseAd(Script& s, bool watched);

void RegisterAdScenarios();

}  // namespace game::autoplay
