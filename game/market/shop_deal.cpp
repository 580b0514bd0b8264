#include "game/market/shop_deal.h"

#include <charconv>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "game/core/material_ledger.h"
#include "game/flow/player_return_checker.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/material.h"
#include "game/market/bargain.h"
#include "game/market/shop_manager.h"
#include "game/presentation/audio_manager.h"

namespace Quillmoor {

namespace {

struct RawFields {
  engine::Ref<engine::Image> ShopDeal::*fill;
  engine::Ref<engine::Text> ShopDeal::*percentage;
  const InventoryItem* ShopDeal::*item;
};
// Indexed by the raw InventoryItemType.
constexpr RawFields kRawFields[] = {
    {.fill = &ShopDeal::paperFillImage,
     .percentage = &ShopDeal::paperPercentageText,
     .item = &ShopDeal::paperInventoryItem},
    {.fill = &ShopDeal::plasticFillImage,
     .percentage = &ShopDeal::plasticPercentageText,
     .item = &ShopDeal::plasticInventoryItem},
    {.fill = &ShopDeal::woodFillImage,
     .percentage = &ShopDeal::woodPercentageText,
     .item = &ShopDeal::woodInventoryItem},
    {.fill = &ShopDeal::metalFillImage,
     .percentage = &ShopDeal::metalPercentageText,
     .item = &ShopDeal::metalInventoryItem},
};

const RawFields& FieldsOf(InventoryItemType type) {
  return kRawFields[static_cast<size_t>(RawFormOf(type))];
}

std::string PercentLabel(const char* material, float fraction) {
  return std::string(material) + ": " +
         std::to_string(engine::RoundHalfEven(static_cast<double>(fraction) * 100.0)) + "%";
}

void SetFill(const engine::Ref<engine::Image>& image, float amount) {
  if (engine::Image* i = image.Get()) i->SetFillAmount(amount);
}

void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

double RetailWorth(const InventoryItem* item, int count) {
  return item ? static_cast<double>(item->retailPrice) * count : 0.0;
}

// Without a shop to say how long a card rests: a week, the longest rest the tuning allows.
constexpr int64_t kLongestRest = 7 * 24 * 3600;

// A saved remaining time; anything but a plain decimal number counts as none. The only rest a
// card is given is the shop's rest after its trip, so a longer one is damage (and a huge one
// would overflow when the time away is taken off).
int64_t ParseSeconds(const std::string& text, const std::string& key) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    engine::Log::Warning("ShopDeal: '" + key + "' holds '" + text + "', not a number of seconds; using 0");
    return 0;
  }
  const ShopManager* shop = ShopManager::instance.Get();
  const int64_t longest = shop ? shop->coolDownSeconds : kLongestRest;
  if (value < 0 || value > longest) {
    const int64_t used = value < 0 ? 0 : longest;
    engine::Log::Warning("ShopDeal: '" + key + "' holds " + text + ", outside 0.." + std::to_string(longest) +
                         " seconds; the value is damaged, using " + std::to_string(used));
    return used;
  }
  return value;
}

Tessary::CurrencyManager* Wallet() {
  return Tessary::CurrencyManager::instance.Get();
}

float Total(const char* currency) {
  Tessary::CurrencyManager* wallet = Wallet();
  return wallet ? wallet->TotalCurrencyFor(currency) : 0.f;
}

}  // namespace

void ShopDeal::Awake() {
  if (engine::Button* b = dealTimerUnlockButton.Get())
    b->onClick.AddListener(this, [this] { UnlockTimer(); });
  if (engine::Button* b = buyButton.Get()) b->onClick.AddListener(this, [this] { StartBargain(); });
  SetLabel(timerPriceText, engine::FormatFloat(timerPrice));
}

void ShopDeal::Start() {
  engine::CheckRequired(*this, {{"paperFillImage", paperFillImage},
                                {"plasticFillImage", plasticFillImage},
                                {"metalFillImage", metalFillImage},
                                {"woodFillImage", woodFillImage},
                                {"paperPercentageText", paperPercentageText},
                                {"plasticPercentageText", plasticPercentageText},
                                {"metalPercentageText", metalPercentageText},
                                {"woodPercentageText", woodPercentageText},
                                {"priceText", priceText},
                                {"weightText", weightText},
                                {"acceptedText", acceptedText},
                                {"buyButton", buyButton},
                                {"notAvailableImage", notAvailableImage},
                                {"timerLockPanel", timerLockPanel},
                                {"timerText", timerText},
                                {"dealTimerUnlockButton", dealTimerUnlockButton},
                                {"timerPriceText", timerPriceText}});
}

void ShopDeal::OnEnable() {
  // The remaining time is brought up to date before the countdown takes its first step, so a
  // cool-down carried over from the last run, or one that ran on while the screen was hidden,
  // locks the card from the first frame it shows: read any later, the card would be buyable
  // until then.
  LoadTimer();
  StartSequence(DealTimer());
}

void ShopDeal::OnDisable() {
  // Until the saved time has been read, the card's own value is not the truth: writing it
  // would wipe a cool-down carried over from the last run.
  if (!initialTimerLoaded) LoadInitialTime();
  SaveTimer();
  StopAllSequences();
}

void ShopDeal::OnApplicationQuit() {
  if (!initialTimerLoaded) LoadInitialTime();
  SaveTimer();
}

engine::Ref<engine::Image>& ShopDeal::FillImage(InventoryItemType type) {
  return this->*FieldsOf(type).fill;
}
engine::Ref<engine::Text>& ShopDeal::PercentageText(InventoryItemType type) {
  return this->*FieldsOf(type).percentage;
}
const InventoryItem*& ShopDeal::MaterialItem(InventoryItemType type) {
  return this->*FieldsOf(type).item;
}

void ShopDeal::GenerateDeal(float totalWeight, ItemName itemName) {
  deal = Deal(paperInventoryItem, plasticInventoryItem, woodInventoryItem, metalInventoryItem);
  deal.GenerateRandom(totalWeight, itemName);
  SetDealWeight(totalWeight);
  SetPercentages();
  SetPrice();
}

void ShopDeal::SetDealWeight(float totalWeight) {
  SetLabel(weightText,
           "Estimated weight is <color=#FFE400>" + engine::FormatFixed(totalWeight, 1) + " kg </color>");
}

void ShopDeal::SetPercentages() {
  // Layers over each other make one bar: each shows its material plus those before it, the
  // last one the whole bar.
  float upTo = 0.f;
  for (InventoryItemType type : RawMaterials()) {
    const float share = deal.Percentage(type);
    upTo += share;
    SetFill(FillImage(type), type == RawMaterials().back() ? 1.f : upTo);
    SetLabel(PercentageText(type), PercentLabel(Material(type).name, share));
  }
}

void ShopDeal::SetPrice() {
  // Summed in double and rounded to float once: four float roundings would show a list
  // price of $80.6 as "$80.60001".
  double worth = 0.0;
  for (InventoryItemType type : RawMaterials()) worth += RetailWorth(MaterialItem(type), deal.Count(type));
  price = static_cast<float>(worth);
  SetLabel(priceText, "$" + engine::FormatFloat(price));
}

void ShopDeal::RefreshUI() {
  SetPercentages();
  SetPrice();
}

void ShopDeal::StartBargain() {
  UIManager* registry = UIManager::instance.Get();
  engine::SceneObject* panel = registry ? registry->bargain.Get() : nullptr;
  Bargain* bargain = panel ? panel->GetComponent<Bargain>() : nullptr;
  if (!bargain) {
    engine::Log::Error("ShopDeal: no bargain panel registered; '" + dealName + "' cannot be bought");
    return;
  }
  panel->SetActive(true);
  engine::Ref<ShopDeal> self = this;
  bargain->SetBargain(
      price,
      [self] {
        if (ShopDeal* card = self.Get()) card->BuyDeal();
      },
      false);
}

void ShopDeal::BuyDeal() {
  // The chosen price stays even when the cash is short: it is where the next bargain starts.
  UIManager* registry = UIManager::instance.Get();
  engine::SceneObject* panel = registry ? registry->bargain.Get() : nullptr;
  if (Bargain* bargain = panel ? panel->GetComponent<Bargain>() : nullptr)
    price = bargain->CalculateNewPrice();
  Tessary::CurrencyManager* wallet = Wallet();
  if (!wallet || wallet->TotalCurrencyFor("Cash") < price) return;
  engine::Log::Info("<color=yellow>CUTTING" + engine::FormatFloat(price) + "</color>");
  wallet->SubtractCurrencyValue("Cash", price);
  MaterialLedger::Record(LedgerCount::CashDeals, price);
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(SoundName::Expense);
  if (engine::SceneObject* marker = acceptedText.Get()) marker->SetActive(true);
  if (engine::Button* b = buyButton.Get()) b->interactable = false;
  bought_ = true;
  coolingDown_ = false;
  onDealBuy.Invoke(this);
}

void ShopDeal::SetDealAvailable(bool value) {
  isDealEnable = value;
  if (engine::Image* cover = notAvailableImage.Get()) cover->Owner().SetActive(!value);
}

void ShopDeal::DealLock(bool value) {
  if (engine::SceneObject* panel = timerLockPanel.Get()) panel->SetActive(value);
  isTimerRunning = value;
  if (value) return;
  StopAllSequences();
  // A bought card keeps its marker until the cool-down after its trip is over; then it is
  // offered again (with the same contents) instead of staying dead until the next load.
  if (!bought_ || coolingDown_) {
    if (engine::SceneObject* marker = acceptedText.Get()) marker->SetActive(false);
    if (bought_) {
      bought_ = false;
      coolingDown_ = false;
      if (engine::Button* b = buyButton.Get()) b->interactable = true;
    }
  }
  SetPercentages();
  SetPrice();
}

void ShopDeal::UnlockTimer() {
  // Only a running lock can be skipped; nothing is charged otherwise.
  if (!isTimerRunning) return;
  if (timerPrice > Total("Energy")) return;
  if (Tessary::CurrencyManager* wallet = Wallet()) wallet->SubtractCurrencyValue("Energy", timerPrice);
  remainingUnlockTime = 0;
  SaveTimer();
  DealLock(false);
}

void ShopDeal::LoadInitialTime() {
  if (!engine::Engine::CurrentOrNull()) return;
  const std::string key = SaveKey();
  const int64_t saved = ParseSeconds(engine::Settings::Current().GetString(key, "0"), key);
  PlayerReturnChecker* returns = PlayerReturnChecker::instance.Get();
  remainingUnlockTime = saved - (returns ? returns->playerReturnsAfter : 0);
  if (remainingUnlockTime < 0) remainingUnlockTime = 0;
  initialTimerLoaded = true;
}

void ShopDeal::LoadTimer() {
  if (!initialTimerLoaded) {
    LoadInitialTime();
  } else {
    const auto hidden = static_cast<int64_t>(std::trunc(engine::Time::Now() - disableTime));
    remainingUnlockTime -= hidden;
  }
  if (remainingUnlockTime < 0) remainingUnlockTime = 0;
}

void ShopDeal::SaveTimer() {
  if (!engine::Engine::CurrentOrNull()) return;
  engine::Settings::Current().SetString(SaveKey(), std::to_string(remainingUnlockTime));
  disableTime = engine::Time::Now();
}

void ShopDeal::SetDealTimer(int seconds) {
  if (seconds <= 0) return;
  remainingUnlockTime = seconds;
  // A time set here is the truth; the one saved by the last run no longer counts.
  initialTimerLoaded = true;
  if (bought_) coolingDown_ = true;
  SaveTimer();
}

std::string ShopDeal::FormatTime(int64_t totalSeconds) {
  if (totalSeconds < 0) totalSeconds = 0;
  const int64_t hours = totalSeconds / 3600;
  const int64_t minutes = (totalSeconds % 3600) / 60;
  const int64_t seconds = totalSeconds % 60;
  return engine::FormatPadded(hours, 2) + ":" + engine::FormatPadded(minutes, 2) + ":" +
         engine::FormatPadded(seconds, 2);
}

engine::Sequence ShopDeal::DealTimer() {
  DealLock(true);
  while (true) {
    if (remainingUnlockTime <= 0) {
      DealLock(false);
      co_return;
    }
    --remainingUnlockTime;
    SetLabel(timerText, FormatTime(remainingUnlockTime));
    co_await engine::Wait(1.f);
  }
}

}  // namespace Quillmoor
