/*
 * Keeps running counters in the settings store and compares them with what the scene reports.
 * Record adds to a counter under the name Key gives it, Read fetches it, and Check combines the
 * counters with the `where` terms and the wallet into a Report, which Describe and Inspect turn
 * into text. Awake opens the books once per store, guarded by kOpenedKey, and Start then adds the
 * units found lying around.
 */
#include "game/core/material_ledger.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "engine/ui/inspect.h"
#include "game/items/material.h"

engine::Ref<MaterialLedger> MaterialLedger::instance;

namespace {

constexpr const char* kOpenedKey = "LedgerOpened";
constexpr double kCashTolerance = 0.005;  // the wallet keeps floats
// The wallet and each counter round every sum to a float's 24 bits: their difference grows
// with the money that has passed through, a few millionths of it (a real fault is at least a
// price, dollars).
constexpr double kCashToleranceOfTurnover = 4e-6;

// Depends on the enum's order: CashStart and whatever follows it is money, whatever precedes it is
// units. A unit counter added at the end would be stored as a float and taken for cash.
bool IsCash(LedgerCount c) { return static_cast<int>(c) >= static_cast<int>(LedgerCount::CashStart); }

std::string Money(double v) {
  char buf[48];
  // A text longer than 47 characters is cut off rather than written past the buffer.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

std::string MaterialLedger::Key(LedgerCount count) {
  // These strings name values in saved games: after a rename, an existing save would read that
  // counter as 0.
  switch (count) {
    case LedgerCount::UnitsBought: return "LedgerUnitsBought";
    case LedgerCount::UnitsSold: return "LedgerUnitsSold";
    case LedgerCount::UnitsDelivered: return "LedgerUnitsDelivered";
    case LedgerCount::UnitsWasted: return "LedgerUnitsWasted";
    case LedgerCount::UnitsLeftBehind: return "LedgerUnitsLeftBehind";
    case LedgerCount::CashStart: return "LedgerCashStart";
    case LedgerCount::CashDeals: return "LedgerCashDeals";
    case LedgerCount::CashMachines: return "LedgerCashMachines";
    case LedgerCount::CashHires: return "LedgerCashHires";
    case LedgerCount::CashSales: return "LedgerCashSales";
    case LedgerCount::CashContracts: return "LedgerCashContracts";
    case LedgerCount::CashRewards: return "LedgerCashRewards";
  }
  return "Ledger";
}

void MaterialLedger::Record(LedgerCount count, double amount) {
  engine::Settings& store = engine::Settings::Current();
  const std::string key = Key(count);
  // Cash is summed as a double and rounded to float when stored. Units are rounded to the nearest
  // whole number, halves away from zero, so 2.5 adds 3.
  if (IsCash(count))
    store.SetFloat(key, static_cast<float>(store.GetFloat(key, 0.f) + amount));
  else
    store.SetInt(key, store.GetInt(key, 0) + static_cast<int>(std::lround(amount)));
}

int MaterialLedger::RawUnits(Quillmoor::InventoryItemType type, int quantity) {
  const MaterialLedger* ledger = instance.Get();
  // Three bales at a ratio of 10 stand for 30 raw units. With no live ledger there is no ratio to
  // apply, and the quantity comes back unchanged.
  return Quillmoor::IsPressed(type) && ledger ? quantity * ledger->unitsPerBale : quantity;
}

int MaterialLedger::RawUnitsIn(const Quillmoor::Inventory& inventory) {
  int n = 0;
  for (const Quillmoor::Inventory::InventoryEntry& e : inventory.items)
    if (e.item) n += RawUnits(e.item->InventoryItemType, e.quantity);
  return n;
}

double MaterialLedger::Read(LedgerCount count) {
  const engine::Settings& store = engine::Settings::Current();
  return IsCash(count) ? store.GetFloat(Key(count), 0.f) : store.GetInt(Key(count), 0);
}

void MaterialLedger::Awake() {
  // Set before the early return below, so that RawUnits finds the bale ratio in games whose books
  // are already open too.
  instance = this;
  engine::Settings& store = engine::Settings::Current();
  if (store.HasKey(kOpenedKey)) return;
  // A new game opens at its starting cash; a game saved before the books were kept opens at
  // what it holds (its wallet has loaded by now, its material is placed by Start).
  store.SetInt(kOpenedKey, 1);
  const float now = cash ? cash() : startingCash;
  store.SetFloat(Key(LedgerCount::CashStart), now);
  // Start can't test kOpenedKey itself, as the key is set by then, so this flag carries the
  // decision over.
  openAtStart_ = true;
}

void MaterialLedger::Start() {
  if (!openAtStart_) return;
  openAtStart_ = false;
  // Units already lying around in a game saved before the books count as bought.
  const int lying = UnitsLyingAround();
  if (lying > 0) Record(LedgerCount::UnitsBought, lying);
}

void MaterialLedger::OnDestroy() {
  // Another ledger may have put itself here in the meantime, and its entry must stay.
  if (instance.Get() == this) instance = nullptr;
}

int MaterialLedger::UnitsLyingAround() const {
  int n = 0;
  for (const Term& t : where)
    if (t.units) n += t.units();
  return n;
}

bool MaterialLedger::Report::CashBalances() const {
  // The allowed gap grows with turnover: at 50,000 it is 0.005 + 0.2 = 0.205.
  return std::abs(cashExpected - cash) <= kCashTolerance + kCashToleranceOfTurnover * cashTurnover;
}

std::string MaterialLedger::Report::Describe() const {
  std::string s = "units " + std::to_string(unitsBought) + (UnitsBalance() ? " = " : " != ") +
                  std::to_string(unitsAccounted) + ", cash " + Money(cashExpected) +
                  (CashBalances() ? " = " : " != ") + Money(cash);
  // The terms are listed for a unit mismatch; a cash mismatch shows in the two totals alone.
  if (!UnitsBalance()) {
    s += " (";
    for (size_t i = 0; i < units.size(); ++i)
      s += (i ? ", " : "") + units[i].name + " " + std::to_string(static_cast<long>(units[i].value));
    s += ")";
  }
  return s;
}

MaterialLedger::Report MaterialLedger::Check() const {
  Report r;
  r.unitsBought = static_cast<int>(Read(LedgerCount::UnitsBought));
  for (const Term& t : where) {
    // A term without a function counts as 0 but keeps its line in the report.
    const int n = t.units ? t.units() : 0;
    r.units.push_back({t.name, static_cast<double>(n)});
    r.unitsAccounted += n;
  }
  // Units that have gone are added to those still in place: 40 bought balance with 25 lying
  // around, 10 sold and 5 delivered.
  const std::pair<const char*, LedgerCount> gone[] = {{"sold", LedgerCount::UnitsSold},
                                                      {"delivered", LedgerCount::UnitsDelivered},
                                                      {"wrong drops", LedgerCount::UnitsWasted},
                                                      {"left at a site", LedgerCount::UnitsLeftBehind}};
  for (const auto& [name, c] : gone) {
    const int n = static_cast<int>(Read(c));
    r.units.push_back({name, static_cast<double>(n)});
    r.unitsAccounted += n;
  }
  // Spending is subtracted here, so it has to be recorded as a positive amount: a start of 2000,
  // deals of 300 and sales of 500 give 2200.
  r.cashExpected = Read(LedgerCount::CashStart) - Read(LedgerCount::CashDeals) - Read(LedgerCount::CashMachines) -
                   Read(LedgerCount::CashHires) + Read(LedgerCount::CashSales) + Read(LedgerCount::CashContracts) +
                   Read(LedgerCount::CashRewards);
  r.cash = cash ? cash() : 0.f;
  // Sizes are added without regard to direction, because money going out causes rounding just as
  // money coming in does. The same 2000, 300 and 500 give a turnover of 2800.
  for (LedgerCount c : {LedgerCount::CashStart, LedgerCount::CashDeals, LedgerCount::CashMachines, LedgerCount::CashHires,
                        LedgerCount::CashSales, LedgerCount::CashContracts, LedgerCount::CashRewards})
    r.cashTurnover += std::abs(Read(c));
  return r;
}

void MaterialLedger::Inspect(engine::InspectVisitor& v) {
  const Report r = Check();
  v.Label("balanced", r.Balanced() ? "yes" : "NO");
  v.Label("units bought", std::to_string(r.unitsBought));
  for (const Line& l : r.units) v.Label(l.name.c_str(), std::to_string(static_cast<long>(l.value)));
  v.Label("units accounted", std::to_string(r.unitsAccounted));
  const std::pair<const char*, LedgerCount> flows[] = {
      {"cash at start", LedgerCount::CashStart}, {"deals", LedgerCount::CashDeals},
      {"machines", LedgerCount::CashMachines},   {"hires", LedgerCount::CashHires},
      {"sales", LedgerCount::CashSales},         {"contract pay", LedgerCount::CashContracts},
      {"rewards", LedgerCount::CashRewards}};
  for (const auto& [name, c] : flows) v.Label(name, Money(Read(c)));
  v.Label("cash expected", Money(r.cashExpected));
  v.Label("cash", Money(r.cash));
}
