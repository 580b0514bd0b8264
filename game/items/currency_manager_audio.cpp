// The wallet's coin sounds (the audio source and clips live in the audio module).
#include "game/items/currency_manager.h"

namespace Tessary {

void CurrencyManager::PlaySound(size_t index) { (void)index; }

}  // namespace Tessary
