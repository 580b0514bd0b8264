/*
 * Adds one waiting step to a script that passes once the scene's MaterialLedger reports its books
 * balanced, with the ledger's own description logged on success or given as the failure text.
 */
#include "game/autoplay/ledger_check.h"

#include "engine/core/log.h"
#include "game/core/material_ledger.h"

namespace game::autoplay {

void AddLedgerCheck(Script& s) {
  s.WaitUntil(
      "the books balance",
      [](Pilot&) {
        const MaterialLedger* ledger = MaterialLedger::instance.Get();
        // A scene without a ledger does not pass; the failure text then says that none was found.
        if (!ledger) return false;
        const MaterialLedger::Report r = ledger->Check();
        if (r.Balanced()) engine::Log::Info("autoplay: the books: " + r.Describe());
        return r.Balanced();
      },
      1.f,
      [](Pilot&) {
        const MaterialLedger* ledger = MaterialLedger::instance.Get();
        return ledger ? ledger->Check().Describe() : std::string("no MaterialLedger in the scene");
      });
}

}  // namespace game::autoplay
