#pragma once
// The mascot explaining: talk animations in turn, then idling for good.
// Nothing calls Init in code; scene data may bind it to an event.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/skeletal/SkeletonAnimation.h"

class BunnyExplanation final : public Engine::Component {
public:
    ENGINE_CLONEABLE(BunnyExplanation)

    void SetSkeleton(Engine::Skeletal::SkeletonAnimation* skeleton) { _bunnySkeleton = skeleton; }
    Engine::Skeletal::SkeletonAnimation* skeleton() const { return _bunnySkeleton.Get(); }

    void Init();

private:
    Engine::Ref<Engine::Skeletal::SkeletonAnimation> _bunnySkeleton;
};
