// The wallet's coin sounds.
#include "engine/audio/audio_source.h"
#include "game/items/currency_manager.h"

namespace Tessary {

void CurrencyManager::PlaySound(size_t index) {
  engine::AudioSource* source = currencyAudio.Get();
  if (!source || index >= currencySounds.size() || !currencySounds[index]) return;
  // A new coin sound cuts off the one before.
  source->clip = currencySounds[index];
  source->Play();
}

}  // namespace Tessary
