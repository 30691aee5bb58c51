#include "progress/GameManager.h"

namespace spotdiff {

void GameManager::update() {}

} // namespace spotdiff
