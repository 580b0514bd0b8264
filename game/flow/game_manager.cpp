#include "game/flow/game_manager.h"

namespace Quillmoor {

engine::Ref<GameManager> GameManager::instance;
void GameManager::Awake() { instance = this; }
void GameManager::Start() {}
void GameManager::SetDeal(const Deal& deal) { currentDeal = deal; }
void GameManager::ResetCurrentDeal() { currentDeal.ResetCounts(); }
void GameManager::SitInTruck(TruckType) {}
bool GameManager::IsTruckEmpty() { return true; }
void GameManager::MachinesAvailableToBuy() {}
void GameManager::ResetPlayerInWareHouse() {}
void GameManager::Resume() {}
void GameManager::Home() {}
void GameManager::RewardedCash() {}
void GameManager::RewardedEnergy() {}
void GameManager::GiveRewardedCash() {}
void GameManager::GiveRewardedEnergy() {}
void GameManager::AddCurrency() {}
void GameManager::RemoveCurrency() {}
void GameManager::ShowReward() {}
void GameManager::DetectEnergy() {}
void GameManager::UnlockMachine() {}
void GameManager::DayOrNight(bool) {}

}  // namespace Quillmoor
