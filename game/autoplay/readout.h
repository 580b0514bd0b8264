#pragma once
// What the scripted player reads off the wallet, and the text its log lines and failure
// messages print figures in (the tests match some of those lines, so each form stays fixed).
#include <string>

#include "engine/core/math.h"

namespace game::autoplay {

// The wallet's total of a currency ("Cash", "Energy"); -1 when there is no wallet.
float Wallet(const char* name);
// Two decimals: "12.50".
std::string TwoDecimals(float v);
// The shortest everyday form: "0.5", "120".
std::string Number(float v);
// A time span: "1.25 s".
std::string Seconds(double s);
// A world point: "(1.00, 0.50, -3.25)".
std::string Where(const engine::Vec3& p);

}  // namespace game::autoplay
