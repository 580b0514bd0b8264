#include "game/flow/ui_manager.h"

#include "engine/core/required.h"

engine::Ref<UIManager> UIManager::instance;

// The hiring, deal-end and sorting panels come with their features; until then nothing
// reaches them, and the code that will stays null-safe.
void UIManager::Start() {
  engine::CheckRequired(*this, {{"bargain", bargain},
                                {"delivery", delivery},
                                {"TransitionScreen", TransitionScreen},
                                {"createTrashBag", createTrashBag},
                                {"shopDealsButton", shopDealsButton},
                                {"shopMarketButton", shopMarketButton},
                                {"DealsPanel", DealsPanel},
                                {"SleepWarning", SleepWarning}});
}
