/*
 * Gives the home scene one reachable manager, which holds the mascot component it is handed and
 * sets it moving at start.
 */
#pragma once
// The home scene's singleton: starts the mascot's loop.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/home/BunnySkeletalAnimation.h"

namespace Home {

class HomeManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(HomeManager)
    static inline HomeManager* Instance = nullptr;

    // Call this before OnStarted, which reads the reference once; a bunny set later is not started
    // from here.
    void SetBunnySkeleton(BunnySkeletalAnimation* bunny) { _bunnySkeleton = bunny; }
    BunnySkeletalAnimation* bunnySkeleton() const { return _bunnySkeleton.Get(); }

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Ref<BunnySkeletalAnimation> _bunnySkeleton;
};

}  // namespace Home
