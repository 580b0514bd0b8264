#pragma once
// The wallet: one Currency record per currency ("Cash", "Energy"), every change saved to the
// settings store at once, a coin sound for gains and another for spending. The first wallet
// of the run survives scene loads and loads its totals once; later copies remove themselves.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

namespace Tessary {

enum class CurrencyName : int { Cash = 0, Energy = 1 };
const char* ToString(CurrencyName name);

class Currency {
 public:
  std::string currencyName;
  float totalCurrency = 0.f;  // designer value = starting amount of a new game
  std::string CoinSavePrefs;
  float startingAmount = 0.f;  // the designer value, kept for a new game

  Currency() = default;
  Currency(std::string name, float start) : currencyName(std::move(name)), totalCurrency(start) {}

  const std::string& CurrencyName() const { return currencyName; }
  float TotalCurrency() const { return totalCurrency; }

  void SetInitialValues();
  void AddCurrency(float value);
  void RemoveCurrency(float value);
  void SaveCurrency();
};

class CurrencyManager : public engine::Behaviour {
 public:
  static engine::Ref<CurrencyManager> instance;

  std::vector<Currency> currencies;
  engine::Ref<engine::AudioSource> currencyAudio;
  // [0] plays on every gain, [1] on every spending.
  std::vector<std::shared_ptr<const engine::AudioClip>> currencySounds;

  void Awake() override;
  void PlusCurrencyValue(const std::string& currencyName, float valueToSave);
  void SubtractCurrencyValue(const std::string& currencyName, float valueToSave);
  float TotalCurrencyFor(const std::string& currencyName);
  void SetAllCurrenciesInitialValues();
  // A new game: every currency back to its designer starting amount, saved.
  void ResetToStartingAmounts();
  void Start() override;
  const char* TypeName() const override { return "CurrencyManager"; }

 private:
  Currency* Find(const std::string& name);
  void PlaySound(size_t index);
};

}  // namespace Tessary
