#include "game/flow/ui_manager.h"

engine::Ref<UIManager> UIManager::instance;
