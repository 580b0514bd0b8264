/*
 * Looks a record up by name, changes its total, writes that to the settings under the same name,
 * then plays a sound. Awake has to run first, because it loads the totals and fills in the save
 * keys and starting amounts. An unknown name is logged and changes nothing.
 */
#include "game/items/currency_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "engine/settings/settings.h"

namespace Tessary {

engine::Ref<CurrencyManager> CurrencyManager::instance;

const char* ToString(CurrencyName name) { return name == CurrencyName::Cash ? "Cash" : "Energy"; }

void Currency::SetInitialValues() {
  CoinSavePrefs = currencyName;
  // Taken before the load below overwrites totalCurrency: a designer value of 50 with a saved 120
  // gives startingAmount 50 and totalCurrency 120. A second call would take 120 as the starting
  // amount.
  startingAmount = totalCurrency;
  auto& s = engine::Settings::Current();
  if (s.HasKey(CoinSavePrefs)) {
    totalCurrency = s.GetFloat(CoinSavePrefs, 0.f);
  } else {
    SaveCurrency();
  }
}

void Currency::AddCurrency(float value) {
  totalCurrency += value;
  SaveCurrency();
}

void Currency::RemoveCurrency(float value) {
  totalCurrency -= value;
  SaveCurrency();
}

void Currency::SaveCurrency() { engine::Settings::Current().SetFloat(CoinSavePrefs, totalCurrency); }

void CurrencyManager::Awake() {
  if (!instance) {
    instance = this;
    engine::Engine::Current().Scenes().DontDestroyOnLoad(&Owner());
    SetAllCurrenciesInitialValues();
  } else {
    engine::Destroy(&Owner());
  }
}

void CurrencyManager::Start() {
  engine::CheckRequired(*this, {{"currencyAudio", currencyAudio}});
}

// Exact match, first record wins. The pointer leads into the vector, so don't keep it across a
// change to currencies.
Currency* CurrencyManager::Find(const std::string& name) {
  for (auto& c : currencies) {
    if (c.currencyName == name) return &c;
  }
  return nullptr;
}

void CurrencyManager::PlusCurrencyValue(const std::string& name, float value) {
  Currency* c = Find(name);
  if (!c) {
    engine::Log::Info("<color=pink>Currency Name of " + name + " Not in List Please Add First</color>");
    return;
  }
  c->AddCurrency(value);
  PlaySound(0);
}

void CurrencyManager::SubtractCurrencyValue(const std::string& name, float value) {
  Currency* c = Find(name);
  if (!c) {
    engine::Log::Error("Currency Name of " + name + " Not in List Please Add First");
    return;
  }
  c->RemoveCurrency(value);
  PlaySound(1);
}

// An unknown name reads as 0, like an empty balance. ShowCurrency polls this every frame, so a
// wrong name there logs every frame.
float CurrencyManager::TotalCurrencyFor(const std::string& name) {
  Currency* c = Find(name);
  if (!c) {
    engine::Log::Info("<color=pink>Currency Name of " + name + " Not in List Please Add First</color>");
    return 0.f;
  }
  return c->totalCurrency;
}

void CurrencyManager::SetAllCurrenciesInitialValues() {
  for (auto& c : currencies) c.SetInitialValues();
}

// Needs the values SetInitialValues stored; plays no sound.
void CurrencyManager::ResetToStartingAmounts() {
  for (auto& c : currencies) {
    c.totalCurrency = c.startingAmount;
    c.SaveCurrency();
  }
}

}  // namespace Tessary
