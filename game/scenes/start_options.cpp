/*
 * Turns the text of a spawn option into a request and holds the options for the run. Parsing tries
 * the plain word, then the site prefix, then the view prefix; a matched prefix settles the form,
 * so a bad value after it gets that form's own message.
 */
#include "game/scenes/start_options.h"

#include <charconv>

namespace game {

std::optional<SpawnRequest> ParseSpawn(std::string_view text, std::string& error) {
  constexpr std::string_view kSite = "site:", kView = "view:";
  const std::string quoted = "'" + std::string(text) + "'";
  if (text == "warehouse") return SpawnRequest{};
  if (text.substr(0, kSite.size()) == kSite) {
    const std::string_view digits = text.substr(kSite.size());
    int n = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The end check refuses trailing text: "site:2x" parses 2 but stops at the x. The sign check
    // is needed because from_chars accepts a minus.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n < 0 ||
        n >= kClientSiteCount) {
      error = "--spawn " + quoted + ": the site must be a number from 0 to " +
              std::to_string(kClientSiteCount - 1);
      return std::nullopt;
    }
    SpawnRequest r;
    r.kind = SpawnRequest::Kind::Site;
    r.site = n;
    return r;
  }
  std::string views;
  for (std::string_view v : kSpawnViews) views += (views.empty() ? "" : ", ") + std::string(v);
  if (text.substr(0, kView.size()) == kView) {
    const std::string_view name = text.substr(kView.size());
    for (std::string_view v : kSpawnViews) {
      if (v == name) {
        SpawnRequest r;
        r.kind = SpawnRequest::Kind::View;
        r.view = std::string(v);
        return r;
      }
    }
    error = "--spawn " + quoted + ": unknown view (known: " + views + ")";
    return std::nullopt;
  }
  error = "--spawn " + quoted + ": expected warehouse, site:0.." + std::to_string(kClientSiteCount - 1) +
          " or view:NAME (" + views + ")";
  return std::nullopt;
}

StartOptions& GetStartOptions() {
  // Created on the first call and shared by reference, so changes last for the run.
  static StartOptions options;
  return options;
}

}  // namespace game
