// The books' cash check over a long game: the wallet and the counters are floats, each
// rounding its own sums, so they drift apart by a little as the money turns over; a price
// missing from the books is still caught.
#include <gtest/gtest.h>

#include "game/core/material_ledger.h"

namespace {

// Three hundred days of a deal bought, five rows of stock sold and most days a contract paid,
// kept as the game keeps them: the wallet's one float, and a float per counter.
MaterialLedger::Report ManyDays() {
  const float start = 300.f;
  float wallet = start, deals = 0.f, sales = 0.f, contracts = 0.f;
  for (int day = 0; day < 300; ++day) {
    const float deal = 71.4f + 0.7f * static_cast<float>(day % 17);
    wallet -= deal, deals += deal;
    for (int row = 0; row < 5; ++row) {
      const float sale = 13.35f + 1.15f * static_cast<float>((day * 7 + row) % 11);
      wallet += sale, sales += sale;
    }
    const float contract = day % 3 == 0 ? 0.f : static_cast<float>(120 + 15 * (day % 5));
    wallet += contract, contracts += contract;
  }
  MaterialLedger::Report r;
  r.cash = wallet;
  r.cashExpected = static_cast<double>(start) - deals + sales + contracts;
  r.cashTurnover = static_cast<double>(start) + deals + sales + contracts;
  return r;
}

TEST(MaterialLedgerReport, FloatRoundingOverManyDaysBalancesAMissingPriceDoesNot) {
  MaterialLedger::Report r = ManyDays();
  EXPECT_TRUE(r.CashBalances()) << r.Describe() << " (off by " << r.cash - r.cashExpected << ")";
  // The cheapest thing there is to buy or sell, missing from the books.
  for (double missing : {-0.8, 0.8}) {
    MaterialLedger::Report off = r;
    off.cash += missing;
    EXPECT_FALSE(off.CashBalances()) << missing;
  }
  // At the start of a game a cent is a fault.
  MaterialLedger::Report small;
  small.cash = 300.01;
  small.cashExpected = 300.0;
  small.cashTurnover = 300.0;
  EXPECT_FALSE(small.CashBalances());
}

}  // namespace
