/*
 * Reads currency totals from the live wallet and formats figures through local buffers, with no
 * state kept between calls.
 */
#include "game/autoplay/readout.h"

#include <cstdio>

#include "game/items/currency_manager.h"

namespace game::autoplay {

float Wallet(const char* name) {
  Tessary::CurrencyManager* w = Tessary::CurrencyManager::instance.Get();
  return w ? w->TotalCurrencyFor(name) : -1.f;
}

std::string TwoDecimals(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

std::string Number(float v) {
  char buf[32];
  // %g keeps six significant digits, so 1234567 comes out as "1.23457e+06".
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

std::string Where(const engine::Vec3& p) {
  char buf[96];
  // Three coordinates share this buffer; snprintf cuts text past 95 characters instead of
  // overrunning.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return buf;
}

}  // namespace game::autoplay
