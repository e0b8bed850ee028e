#pragma once
// The home mascot's loop: idles three times, waves three times, again and again.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/skeletal/SkeletonAnimation.h"

class BunnySkeletalAnimation final : public Engine::Component {
public:
    ENGINE_CLONEABLE(BunnySkeletalAnimation)
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* WAVE = "Wave_Splash";

    void SetSkeleton(Engine::Skeletal::SkeletonAnimation* skeleton) { _bunnySkeleton = skeleton; }
    Engine::Skeletal::SkeletonAnimation* skeleton() const { return _bunnySkeleton.Get(); }

    // Sets the round on track 0; its last entry's completion starts the next round.
    void Init();

private:
    Engine::Ref<Engine::Skeletal::SkeletonAnimation> _bunnySkeleton;
};
