/*
 * Queues eight talk clips and a looping idle on one track in a single call, or nothing when the
 * skeleton or its state is missing.
 */
#include "game/home/BunnyExplanation.h"

void BunnyExplanation::Init() {
    auto* bunny = _bunnySkeleton.Get();
    if (!bunny) return;
    Engine::Skeletal::AnimationState* state = bunny->AnimationState();
    if (!state) return;
    state->SetAnimation(0, "Talk1", false);
    for (const char* talk : {"Talk2", "Talk3", "Talk2", "Talk3", "Talk2", "Talk3", "Talk2"})
        state->AddAnimation(0, talk, false, 0);
    state->AddAnimation(0, "Idle", true, 0);
}
