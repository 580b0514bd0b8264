#pragma once
// MaterialLedger: the warehouse's books, checkable at any frame. Two balances must hold:
//   units bought in deals = units wherever they lie now (at a site, in bags, in the sorting
//     machine, on its belt, in baskets and boxes, in shredders, in bales x ratio)
//     + units sold + units delivered to contracts + units lost to wrong drops
//     + units left behind at a site when the truck went home
//   cash = start - deals - machines - hires + sales + contract pay + rewards
// What happened (bought, sold, delivered, lost, each cash flow) is counted in the settings
// store by whoever makes it happen, in the same frame, so the books survive a restart with the
// material they describe. Where material lies now is asked of the scene through the `where`
// terms the scene builder wires; a subsystem that starts holding material adds a term there.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/items/inventory.h"

enum class LedgerCount : int {
  UnitsBought,
  UnitsSold,
  UnitsDelivered,
  UnitsWasted,
  UnitsLeftBehind,
  CashStart,
  CashDeals,
  CashMachines,
  CashHires,
  CashSales,
  CashContracts,
  CashRewards,
};

class MaterialLedger : public engine::Behaviour {
 public:
  struct Term {
    std::string name;
    std::function<int()> units;
  };
  struct Line {
    std::string name;
    double value = 0.0;
  };
  struct Report {
    int unitsBought = 0;
    int unitsAccounted = 0;  // where they lie + sold + delivered + wasted + left behind
    double cashExpected = 0.0;
    double cash = 0.0;
    double cashTurnover = 0.0;  // every cash flow's size added up, the start included
    std::vector<Line> units;  // every term, for the inspector and the log
    bool UnitsBalance() const { return unitsBought == unitsAccounted; }
    bool CashBalances() const;
    bool Balanced() const { return UnitsBalance() && CashBalances(); }
    // "units 40 = 40, cash 2470.00 = 2470.00" and, when off, the terms.
    std::string Describe() const;
  };

  static engine::Ref<MaterialLedger> instance;

  std::vector<Term> where;             // the units lying somewhere in the scene now
  std::function<float()> cash;         // the wallet's cash
  float startingCash = 0.f;            // a new game's cash
  int unitsPerBale = 1;                // raw units a shredder presses into one bale

  // The raw units an inventory stands for: a pressed unit is `unitsPerBale` of them.
  static int RawUnits(Quillmoor::InventoryItemType type, int quantity);
  static int RawUnitsIn(const Quillmoor::Inventory& inventory);

  static std::string Key(LedgerCount count);
  // Adds to a counter of the books, in the store (so in the frame's transaction).
  static void Record(LedgerCount count, double amount);
  static double Read(LedgerCount count);

  // A game saved before the books were kept opens them at what it holds now.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  Report Check() const;
  void Inspect(engine::InspectVisitor& v) override;

  const char* TypeName() const override { return "MaterialLedger"; }

 private:
  int UnitsLyingAround() const;

  bool openAtStart_ = false;
};
