/*
 * Keeps the mascot moving without per-frame code: Init queues six one-shot clips and hangs its own
 * next call on the last.
 */
#include "game/home/BunnySkeletalAnimation.h"

void BunnySkeletalAnimation::Init() {
    auto* bunny = _bunnySkeleton.Get();
    if (!bunny) return;
    Engine::Skeletal::AnimationState* state = bunny->AnimationState();
    if (!state) return;
    state->SetAnimation(0, IDLE, false);
    state->AddAnimation(0, IDLE, false, 0);
    state->AddAnimation(0, IDLE, false, 0);
    state->AddAnimation(0, WAVE, false, 0);
    state->AddAnimation(0, WAVE, false, 0);
    auto last = state->AddAnimation(0, WAVE, false, 0);
    if (!last) return;
    // The callback tests a Ref instead of using a bare this, so a completion after the component
    // is gone starts nothing.
    Engine::Ref<BunnySkeletalAnimation> self(this);
    last->Complete.Add([self](Engine::Skeletal::TrackEntry&) {
        if (self) self->Init();
    });
}
