#include "game/market/shop_deal.h"

namespace Quillmoor {

void ShopDeal::GenerateDeal(float, ItemName) {}
void ShopDeal::SetDealWeight(float) {}
void ShopDeal::SetPercentages() {}
void ShopDeal::SetPrice() {}
void ShopDeal::RefreshUI() {}
void ShopDeal::StartBargain() {}
void ShopDeal::BuyDeal() {}
void ShopDeal::SetDealAvailable(bool value) { isDealEnable = value; }
void ShopDeal::DealLock(bool value) { isTimerRunning = value; }
void ShopDeal::UnlockTimer() {}
void ShopDeal::LoadTimer() {}
void ShopDeal::SaveTimer() {}
void ShopDeal::SetDealTimer(int) {}
std::string ShopDeal::FormatTime(int64_t) { return {}; }

}  // namespace Quillmoor
