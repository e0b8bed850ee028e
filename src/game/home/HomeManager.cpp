/*
 * Registers the manager and starts the mascot through the component's life cycle.
 */
#include "game/home/HomeManager.h"

namespace Home {

void HomeManager::OnCreated() { Instance = this; }

void HomeManager::OnStarted() {
    if (auto* bunny = _bunnySkeleton.Get()) bunny->Init();
}

void HomeManager::OnDestroyed() {
    // A newer manager's registration survives this one's teardown.
    if (Instance == this) Instance = nullptr;
}

}  // namespace Home
