#include "game/market/shop_manager.h"

namespace Quillmoor {

engine::Ref<ShopManager> ShopManager::instance;
void ShopManager::Awake() { instance = this; }
void ShopManager::Start() {}
void ShopManager::OnDealBuy(ShopDeal*) {}
void ShopManager::SetDealActives(ShopDeal*) {}
void ShopManager::OnReturnFromCleaning() {}
int ShopManager::GetStorageItemValue(InventoryItemType) { return 0; }
void ShopManager::SubtractItemsFromStorage(InventoryItemType, int) {}
void ShopManager::UpdateSellableUI() {}
void ShopManager::OpenShop() {}
void ShopManager::CloseShop() {}

}  // namespace Quillmoor
