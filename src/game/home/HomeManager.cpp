/*
 * Sets up the home mascot when the scene starts and publishes the live manager through Instance
 * until it is destroyed.
 */
#include "game/home/HomeManager.h"

#include "engine/core/TestReset.h"

namespace Home {

void HomeManager::OnCreated() { Instance = this; }

void HomeManager::OnStarted() {
    if (auto* bunny = _bunnySkeleton.Get()) bunny->Init();
}

void HomeManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

LUMO_TEST_RESET(Game, HomeManager::ResetForTests);

}  // namespace Home
